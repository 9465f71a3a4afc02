/*
 * Holds the language and country names and converts them to and from the values of
 * NuLocale::Language and NuLocale::Country. It implements the locale part of enum_names.h by the
 * same scheme: a name's position is its value, a hash record parses, and ToText indexes the array.
 * The two tables are independent, and each fills its own buckets when it is first parsed.
 */
#include "ui/values/enum_names.h"

namespace {

// The order is that of the values, not of the alphabet: "Nynorsk" stands last, at 141, after
// "Zulu" at 140. Moving it to its alphabetical place would shift the value of every name behind
// it. "Default" is 0 and "C" is 1, so the languages proper start at 2.
const char* const kLanguages[] = {
    "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic", "Armenian",
    "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani", "Bihari", "Bislama", "Breton",
    "Bulgarian", "Burmese", "Byelorussian", "Cambodian", "Catalan", "Chinese", "Corsican", "Croatian", "Czech",
    "Danish", "Dutch", "English", "Esperanto", "Estonian", "Faroese", "Fiji", "Finnish", "French", "Frisian",
    "Gaelic", "Galician", "Georgian", "German", "Greek", "Greenlandic", "Guarani", "Gujarati", "Hausa", "Hebrew",
    "Hindi", "Hungarian", "Icelandic", "Indonesian", "Interlingua", "Interlingue", "Inuktitut", "Inupiak", "Irish",
    "Italian", "Japanese", "Javanese", "Kannada", "Kashmiri", "Kazakh", "Kinyarwanda", "Kirghiz", "Korean",
    "Kurdish", "Kurundi", "Laothian", "Latin", "Latvian", "Lingala", "Lithuanian", "Macedonian", "Malagasy",
    "Malay", "Malayalam", "Maltese", "Maori", "Marathi", "Moldavian", "Mongolian", "Nauru", "Nepali", "Norwegian",
    "Occitan", "Oriya", "Pashto", "Persian", "Polish", "Portuguese", "Punjabi", "Quechua", "RhaetoRomance",
    "Romanian", "Russian", "Samoan", "Sangho", "Sanskrit", "Serbian", "SerboCroatian", "Sesotho", "Setswana",
    "Shona", "Sindhi", "Singhalese", "Siswati", "Slovak", "Slovenian", "Somali", "Spanish", "Sundanese", "Swahili",
    "Swedish", "Tagalog", "Tajik", "Tamil", "Tatar", "Telugu", "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga",
    "Turkish", "Turkmen", "Twi", "Uigur", "Ukrainian", "Urdu", "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof",
    "Xhosa", "Yiddish", "Yoruba", "Zhuang", "Zulu", "Nynorsk",
};

// The names are written without spaces, and Parse compares whole texts: "HongKong" is found, while
// "Hong Kong" is one character longer and gives 0, "Default". The order is not strictly
// alphabetical either: "IvoryCoast", 53, stands between "CostaRica" and "Croatia" and has to stay
// there.
const char* const kCountries[] = {
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola", "Anguilla", "Antarctica",
    "AntiguaAndBarbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan", "Bahamas",
    "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan", "Bolivia",
    "BosniaAndHerzegowina", "Botswana", "BouvetIsland", "Brazil", "BritishIndianOceanTerritory", "BruneiDarussalam",
    "Bulgaria", "BurkinaFaso", "Burundi", "Cambodia", "Cameroon", "Canada", "CapeVerde", "CaymanIslands",
    "CentralAfricanRepublic", "Chad", "Chile", "China", "ChristmasIsland", "CocosIslands", "Colombia", "Comoros",
    "DemocraticRepublicOfCongo", "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast", "Croatia",
    "Cuba", "Cyprus", "CzechRepublic", "Denmark", "Djibouti", "Dominica", "DominicanRepublic", "EastTimor",
    "Ecuador", "Egypt", "ElSalvador", "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia", "FalklandIslands",
    "FaroeIslands", "Fiji", "Finland", "France", "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia",
    "FrenchSouthernTerritories", "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece",
    "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti",
    "HeardAndMcDonaldIslands", "Honduras", "HongKong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq",
    "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati",
    "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait", "Kyrgyzstan", "Lao", "Latvia", "Lebanon", "Lesotho",
    "Liberia", "LibyanArabJamahiriya", "Liechtenstein", "Lithuania", "Luxembourg", "Macau", "Macedonia",
    "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta", "MarshallIslands", "Martinique", "Mauritania",
    "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia", "Montserrat", "Morocco",
    "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands", "NetherlandsAntilles", "NewCaledonia",
    "NewZealand", "Nicaragua", "Niger", "Nigeria", "Niue", "NorfolkIsland", "NorthernMarianaIslands", "Norway",
    "Oman", "Pakistan", "Palau", "PalestinianTerritory", "Panama", "PapuaNewGuinea", "Paraguay", "Peru",
    "Philippines", "Pitcairn", "Poland", "Portugal", "PuertoRico", "Qatar", "Reunion", "Romania",
    "RussianFederation", "Rwanda", "SaintKittsAndNevis", "StLucia", "StVincentAndTheGrenadines", "Samoa",
    "SanMarino", "SaoTomeAndPrincipe", "SaudiArabia", "Senegal", "Seychelles", "SierraLeone", "Singapore",
    "Slovakia", "Slovenia", "SolomonIslands", "Somalia", "SouthAfrica", "SouthGeorgiaAndTheSouthSandwichIslands",
    "Spain", "SriLanka", "StHelena", "StPierreAndMiquelon", "Sudan", "Suriname", "SvalbardAndJanMayenIslands",
    "Swaziland", "Sweden", "Switzerland", "SyrianArabRepublic", "Taiwan", "Tajikistan", "Tanzania", "Thailand",
    "Togo", "Tokelau", "Tonga", "TrinidadAndTobago", "Tunisia", "Turkey", "Turkmenistan", "TurksAndCaicosIslands",
    "Tuvalu", "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom", "UnitedStates",
    "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCityState", "Venezuela",
    "VietNam", "BritishVirginIslands", "USVirginIslands", "WallisAndFutunaIslands", "WesternSahara", "Yemen",
    "Yugoslavia", "Zambia", "Zimbabwe",
};

}  // namespace

// Both sizes have to equal the number of names, or the constructor does not accept the array. They
// also appear in the extern declarations and, as counts, in NuEnumTraits, so a new name means
// changing all of these.
const NuEnumIdentifierHash<142> NuLocaleLanguageNames(kLanguages, 0);
// The first use of the buckets puts 2 * 241 = 482 numbers of scratch on the calling thread's
// stack. Names may share a long beginning, such as the 20 characters common to
// "DemocraticRepublicOfCongo" and "DemocraticRepublicOfKorea"; the comparison of whole texts keeps
// them apart even if their hashes agree.
const NuEnumIdentifierHash<241> NuLocaleCountryNames(kCountries, 0);

NuString NuLocaleLanguageToText(int32_t value) noexcept { return NuLocaleLanguageNames.ToText(value); }
// Some names occur in both tables with different values: "Fiji" is 35 as a language and 72 as a
// country, so the function has to match the kind of setting.
int32_t NuLocaleLanguageFromText(const NuString& text) noexcept { return NuLocaleLanguageNames.Parse(text); }
NuString NuLocaleCountryToText(int32_t value) noexcept { return NuLocaleCountryNames.ToText(value); }
// A result of 0 means either a stored "Default" or a name that was not recognized; the two cannot
// be told apart from the value.
int32_t NuLocaleCountryFromText(const NuString& text) noexcept { return NuLocaleCountryNames.Parse(text); }
