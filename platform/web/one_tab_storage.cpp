#include "platform/web/one_tab_storage.h"

namespace lb {

OneTabStorage::OneTabStorage(TextStorage& inner, std::string tab_id, std::string owner_entry)
    : inner_(inner), id_(std::move(tab_id)), owner_entry_(std::move(owner_entry)) {}

void OneTabStorage::claim() {
    playing_ = true;
    before_ = inner_.get(owner_entry_);
    std::string ignored;  // a claim that does not land is made again at the next write
    claimed_ = inner_.set(owner_entry_, id_, ignored);
}

bool OneTabStorage::check_lost() {
    if (lost_) return true;
    if (!playing_) return false;  // a tab that only watches a shared replay needs no claim
    const StoredText owner = inner_.get(owner_entry_);
    if (owner.status == StoredText::unavailable) return false;  // cannot tell
    if (owner.status == StoredText::ok && owner.text == id_) return false;
    if (!claimed_ && owner.status == before_.status && owner.text == before_.text) {
        // Nobody claimed the game since this tab started; its own claim never landed.
        std::string ignored;
        claimed_ = inner_.set(owner_entry_, id_, ignored);
        return false;
    }
    lost_ = true;
    return true;
}

bool OneTabStorage::may_write(std::string& error) {
    if (!check_lost()) return true;
    error = kElsewhere;
    return false;
}

bool OneTabStorage::set(const std::string& key, const std::string& text, std::string& error) {
    return may_write(error) && inner_.set(key, text, error);
}

bool OneTabStorage::remove(const std::string& key, std::string& error) {
    return may_write(error) && inner_.remove(key, error);
}

}  // namespace lb
