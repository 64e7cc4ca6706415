// Writes that must land together: while a StagedWrites lives, every write made through the
// engine's preference store is kept aside (reads see it), and commit() hands them all to the
// store as one set_many, so a crash leaves none of them or all of them and a file store saves
// once instead of once per key (the first-run setup writes some sixty keys).
#pragma once
#include <string>

#include "engine/engine.h"
#include "engine/prefs.h"

namespace lb {

// A store over another that keeps its writes until commit().
class StagedPreferences final : public PreferenceStore {
public:
    explicit StagedPreferences(PreferenceStore& under) : under_(under) {}

    bool has(const std::string& key) const override { return staged_.count(key) != 0 || under_.has(key); }
    int32_t get_int(const std::string& key, int32_t fallback = 0) const override {
        return staged_.count(key) ? pref_int(staged_, key, fallback) : under_.get_int(key, fallback);
    }
    float get_float(const std::string& key, float fallback = 0) const override {
        return staged_.count(key) ? pref_float(staged_, key, fallback) : under_.get_float(key, fallback);
    }
    bool set_int(const std::string& key, int32_t value) override {
        staged_[key] = value;
        return true;
    }
    bool set_float(const std::string& key, float value) override {
        staged_[key] = value;
        return true;
    }
    bool set_many(const PrefMap& values) override {
        for (auto& [key, value] : values) staged_[key] = value;
        return true;
    }
    bool remove_all() override {
        staged_.clear();
        return under_.remove_all();
    }
    PrefMap entries() const override {
        PrefMap all = under_.entries();
        for (auto& [key, value] : staged_) all[key] = value;
        return all;
    }

    // Writes what was kept in one set_many; whether it is durable. Nothing kept is nothing to do.
    bool commit() {
        if (staged_.empty()) return true;
        const bool ok = under_.set_many(staged_);
        staged_.clear();
        return ok;
    }
    size_t staged() const { return staged_.size(); }

private:
    PreferenceStore& under_;
    PrefMap staged_;
};

// Stages the engine's preference writes from its construction to commit() (or its end, which
// commits what is left).
class StagedWrites {
public:
    explicit StagedWrites(Engine& engine) : engine_(engine), store_(engine.prefs()), staged_(store_) {
        engine_.set_prefs(staged_);
    }
    ~StagedWrites() { commit(); }
    StagedWrites(const StagedWrites&) = delete;
    StagedWrites& operator=(const StagedWrites&) = delete;

    // Puts the engine's own store back and writes the kept values to it; whether they are durable.
    bool commit() {
        if (done_) return ok_;
        done_ = true;
        engine_.set_prefs(store_);
        count_ = staged_.staged();
        ok_ = staged_.commit();
        return ok_;
    }
    size_t committed() const { return count_; }

private:
    Engine& engine_;
    PreferenceStore& store_;
    StagedPreferences staged_;
    bool done_ = false, ok_ = true;
    size_t count_ = 0;
};

}  // namespace lb
