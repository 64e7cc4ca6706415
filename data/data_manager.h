// DataManager: what the game carries between runs of the app (sound switch, coins, owned
// costumes, language) and the first-run setup. It lives on the kept object "DataManager" of
// the title scene and loads everything in its creation step, before the shop starts.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "data/shared_values.h"
#include "engine/scene.h"

namespace lb {

class DataManager : public ComponentOf<DataManager> {
public:
    std::string SoundString = "Sound";      // the sound switch's key
    std::string CoinString = "Coin";        // the coin balance's key
    std::array<std::string, 41> BoxCosKey;  // each costume's ownership key, by costume number
    int32_t first = 0;                      // 1 once the first-run setup is done
    std::string firstCheck = "first";       // that mark's key
    std::string Language = "Language";      // the language's key
    std::string SymbolString = "Symbols";   // the symbols switch's key; absent: symbols shown

    void on_create() override;
    // The shop's part of the first-run setup (its first costume and colours), run inside the
    // setup's one write; the scene that builds the kept objects installs it.
    void set_first_run_shop(std::function<void()> setup) { first_run_shop_ = std::move(setup); }

    void SetStrings();
    void LoadSoundSetting();
    void LoadFirst();
    void LoadCostume();
    void LoadCoin();
    void LoadLanguage();
    void LoadSymbols();
    void SetBoxCostume();
    void LanguageCheck();
    void SaveSoundSetting();
    void SaveCoin();
    void SaveFirst();
    void SaveSymbols();
    void SaveCostumeAll();
    // Every change of the balance is saved at once, so a purchase is never refunded by closing
    // the app and a reward never lost.
    void ChangeCoins(int32_t delta);

    // The shared values, for readers that hold this component.
    int32_t& TotalSoundControl() { return shared(*this).saved.TotalSoundControl; }
    int32_t& TotalCoin() { return shared(*this).saved.TotalCoin; }

private:
    std::function<void()> first_run_shop_;
    void write_int(const std::string& key, int32_t value);
};

}  // namespace lb
