#include "data/data_manager.h"

#include <algorithm>

#include "data/pref_writes.h"
#include "rules/saturating.h"
#include "engine/staged_prefs.h"

namespace lb {

void DataManager::on_create() {
    SetStrings();
    object().keep_across_loads = true;
    LoadSoundSetting();
    LoadFirst();
    LoadCostume();
    LoadCoin();
    LoadLanguage();
    LoadSymbols();
    // The switch the player left takes effect before any music starts.
    engine().audio().set_master_volume(TotalSoundControl() == 1 ? 1.f : 0.f);
    engine().events().emit(
        engine().time().frame, "app_start",
        {{"first_run", first == 0}, {"coins", int64_t(TotalCoin())}, {"sound", int64_t(TotalSoundControl())}});
    if (first != 0) return;
    // The whole setup is one write of the store, "first" with it: an app killed part-way through
    // keeps none of it and runs all of it again at the next start, never a half-set-up store (no
    // language, no costumes). A store that writes key by key gets "first" last (keys sort so).
    StagedWrites setup(engine());
    SetBoxCostume();
    LanguageCheck();
    SaveFirst();
    if (!setup.commit()) {
        engine().log().line("DataManager: the first-run setup could not be saved; it runs again at the next start");
        engine().events().emit(engine().time().frame, "pref_batch",
                               {{"keys", int64_t(setup.committed())}, {"saved", false}});
    }
}

void DataManager::SetStrings() {
    for (int k = 0; k < 41; ++k) BoxCosKey[size_t(k)] = "Box" + std::to_string(k);
}

void DataManager::LoadSoundSetting() {
    if (engine().prefs().has(SoundString)) TotalSoundControl() = engine().prefs().get_int(SoundString);
}

void DataManager::LoadFirst() {
    if (engine().prefs().has(firstCheck)) first = engine().prefs().get_int(firstCheck);
}

void DataManager::LoadCostume() {
    auto& prefs = engine().prefs();
    if (!prefs.has(BoxCosKey[0])) return;
    for (int k = 0; k < 41; ++k) shared(*this).saved.BoxCostume[size_t(k)] = prefs.get_int(BoxCosKey[size_t(k)]);
}

void DataManager::LoadCoin() {
    // A negative balance can only come from a damaged or hand-edited store: it counts as none.
    if (engine().prefs().has(CoinString)) TotalCoin() = std::max(engine().prefs().get_int(CoinString), 0);
}

void DataManager::LoadLanguage() {
    if (engine().prefs().has(Language)) shared(*this).saved.isKorean = engine().prefs().get_int(Language);
}

void DataManager::LoadSymbols() {
    if (engine().prefs().has(SymbolString)) shared(*this).saved.ShowSymbols = engine().prefs().get_int(SymbolString);
}

void DataManager::SetBoxCostume() {
    auto& costumes = shared(*this).saved.BoxCostume;
    for (int k = 1; k <= 40; ++k) costumes[size_t(k)] = 0;
    if (first_run_shop_) first_run_shop_();
    costumes[0] = 1;
    first = 1;  // written once the whole setup is (see on_create)
    SaveCostumeAll();
    engine().log().line("Play");
}

void DataManager::LanguageCheck() {
    shared(*this).saved.isKorean = SavedValues::language_value(engine().system_language() == "Korean");
    write_int(Language, shared(*this).saved.isKorean);
}

void DataManager::SaveSoundSetting() { write_int(SoundString, TotalSoundControl()); }
void DataManager::SaveCoin() { write_int(CoinString, TotalCoin()); }
void DataManager::SaveFirst() { write_int(firstCheck, first); }
void DataManager::SaveSymbols() { write_int(SymbolString, shared(*this).saved.ShowSymbols); }

void DataManager::SaveCostumeAll() {
    std::vector<std::pair<std::string, int32_t>> all;
    for (int k = 0; k < 41; ++k) all.emplace_back(BoxCosKey[size_t(k)], shared(*this).saved.BoxCostume[size_t(k)]);
    write_pref_ints(engine(), all);
}

void DataManager::write_int(const std::string& key, int32_t value) { write_pref_int(engine(), key, value); }

void DataManager::ChangeCoins(int32_t delta) {
    saturating_add_to(TotalCoin(), delta);
    SaveCoin();
}

}  // namespace lb
