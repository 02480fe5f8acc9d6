#pragma once
// What every setting is when the settings file lacks it: the one place for these defaults.
// Values that must agree between programs (the signing key, the account password, the base
// URL) have no default: they come from the file only.

namespace settings {

// "about": the texts of the About page.
inline constexpr const char* kDefaultAboutProduct = "Tesvorika";
inline constexpr const char* kDefaultAboutCompany = "";
inline constexpr const char* kDefaultAboutEmail = "";
inline constexpr const char* kDefaultAboutTelephone = "";

// "fonts": the font file of a name the file does not map.
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// "host": the desktop host's answers.
inline constexpr const char* kDefaultStoreAnswer = "success";
inline constexpr bool kDefaultMusicEnabled = true;

}  // namespace settings
