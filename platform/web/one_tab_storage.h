// One browser tab plays the game at a time. Tabs of a site share its localStorage, so two tabs
// playing at once would overwrite each other's progress: the last writer wins and the coins
// earned in the other tab are gone.
//
// A tab claims the game as it starts, before the preference store loads, by writing its own id
// under the owner entry ("loadingbay.tab"); a tab opened later, or one whose player chooses to
// play there, claims it in turn. Every write of progress goes through here and first reads the
// owner entry afresh: a tab whose claim was taken writes nothing from then on and is lost().
// The web shell then stops the game and offers to play there instead, which reloads the page:
// the new claim is made and the latest progress read before anything is written.
//
// A claim that could not be written (storage full or refusing writes) is made again at the next
// write, as long as no other tab has claimed the game since this one started. When the owner
// entry cannot be read at all, nobody can tell; writes go on (they fail alike when storage is
// blocked). Plain C++ over TextStorage, so tests run it natively. Used from the main loop only.
#pragma once
#include <string>

#include "platform/web/text_storage.h"

namespace lb {

class OneTabStorage final : public TextStorage {
public:
    // `inner` must outlive this. `tab_id` is this tab's own, unlike any other tab's.
    OneTabStorage(TextStorage& inner, std::string tab_id, std::string owner_entry = "loadingbay.tab");

    // Claims the game for this tab. Call once, before the store loads. A tab that never claims
    // (it only watches a shared replay) is never lost.
    void claim();
    // Reads the owner entry afresh; true once another tab has claimed the game (and stays so).
    bool check_lost();
    bool lost() const { return lost_; }

    StoredText get(const std::string& key) const override { return inner_.get(key); }
    bool set(const std::string& key, const std::string& text, std::string& error) override;
    bool remove(const std::string& key, std::string& error) override;

    static constexpr const char* kElsewhere = "the game is open in another tab";

private:
    bool may_write(std::string& error);

    TextStorage& inner_;
    std::string id_;
    std::string owner_entry_;
    StoredText before_;     // the owner entry as this tab found it, before its claim
    bool playing_ = false;  // claim() was called
    bool claimed_ = false;  // this tab's id reached the owner entry
    bool lost_ = false;
};

}  // namespace lb
