/*
 * Fixed word lists from which the stress school's names, addresses, timetables, subjects,
 * suppliers and expenses can be drawn. Each list is an inline constexpr array, so the header can
 * be included in many files with one definition of each, and std::size gives its length at compile
 * time. Most hold string literals; two use the small structs SupportSubject and ExpenseKind.
 * Because the lists are plain arrays, an entry listed twice weighs twice under a uniform pick by
 * index, as in NearProvinces and MailDomains.
 */
#pragma once

// The words the stress school is written with: Algerian and French names, places, the school's
// subjects and the expenses of a small business in Algiers.
namespace tavelo::bench::words {

// A short code paired with a display name, shared by SupportSubjects and Languages; both fields
// point at string literals with static storage, so an entry never owns or frees its text.
struct SupportSubject
{
    // Upper-case code of two to five letters, such as MATH or PHILO; codes are unique within each
    // list, but EN and FR occur in both lists.
    const char *simple;
    // French name, with accents where the word needs them, such as Français or Mathématiques.
    const char *name;
};

// An expense label with a pair of bounds for its amount.
struct ExpenseKind
{
    // French label, some opening with an accented capital such as Électricité; each label occurs
    // once in ExpenseKinds.
    const char *type;
    // Lower bound; in every entry it is below high, e.g. Eau runs from 1500 to 9000.
    int low;
    // Upper bound; the widest span is Matériel, 5000 to 180000, and the narrowest is Transport,
    // 500 to 6000.
    int high;
};

// Family names in upper case; a few hold a space inside (AIT AHMED, NAIT SAADA, AIT MOKHTAR) and
// the last entries are French. Some also arise from a prefix plus a root: BENSALEM is listed here
// and also comes out of BEN + SALEM, so the same surname can be produced by either route.
inline constexpr const char *Surnames[]
    = {"BENALI",     "BOUZID",     "HADDAD",      "MANSOURI",    "BELKACEM",    "SAADI",
       "BOUDIAF",    "KHELIFI",    "CHERIF",      "HAMIDI",      "MEZIANE",     "RAHMANI",
       "BRAHIMI",    "DJEBBAR",    "AIT AHMED",   "AMRANI",      "BENSALEM",    "ZERROUKI",
       "LOUNIS",     "TOUATI",     "BENAISSA",    "MEBARKI",     "KACI",        "OUALI",
       "LARBI",      "SLIMANI",    "GUERFI",      "HADJADJ",     "BOUKHALFA",   "FERHAT",
       "AOUAD",      "BENYAHIA",   "CHAOUCH",     "DAHMANI",     "TALEB",       "YAHIAOUI",
       "ZITOUNI",    "BOUCHAREB",  "MEDJAHED",    "BENMOUSSA",   "BELHADJ",     "BOUMEDIENE",
       "CHABANE",    "DERRADJI",   "GHERBI",      "HAMMOUDI",    "KHALDI",      "LAKHDARI",
       "MAHMOUDI",   "NASRI",      "OUARED",      "REZIG",       "SAIDANI",     "TIGHA",
       "ZEGHDOUD",   "ABDELLI",    "AZZOUZ",      "BACHIR",      "BENABDELLAH", "BENHAMOU",
       "BOUALEM",    "BOUGUERRA",  "CHENNOUF",    "DJELLOUL",    "FERRAH",      "GHOUL",
       "HAMDI",      "KADRI",      "LAIB",        "MAMMERI",     "MERABET",     "MOKRANI",
       "NAIT SAADA", "OUKIL",      "RAHAL",       "SAHRAOUI",    "SEBBAH",      "TAHAR",
       "YOUSFI",     "ZIANI",      "AIT MOKHTAR", "AMARA",       "BELAID",      "BELLIL",
       "BENCHIKH",   "BENDJEDDOU", "BERKANI",     "BOUABDALLAH", "BOUKHARI",    "BOUSSAID",
       "CHIKHI",     "DEBBAH",     "DJAFRI",      "FERHANI",     "GACEM",       "HAMADOUCHE",
       "HENNI",      "IDIR",       "KHERBACHE",   "LAMRI",       "MAAMRI",      "MEDDOUR",
       "MESSAOUDI",  "MOUSSAOUI",  "NOUI",        "OUSSEDIK",    "REBIAI",      "SADOUN",
       "SALHI",      "SEGHIR",     "TEBBAL",      "TOUMI",       "ZAIDI",       "ZENATI",
       "ABBAS",      "ADJAL",      "ALLOUACHE",   "ARAB",        "BELKHIR",     "BENAMARA",
       "BENDAOUD",   "BERRAH",     "BOUDJEMAA",   "BOUHADDA",    "BOUTELDJA",   "CHERGUI",
       "DAOUDI",     "DJOUADI",    "FODIL",       "GUENDOUZ",    "HABIB",       "HALIMI",
       "KHODJA",     "LATRECHE",   "MADANI",      "MEKKI",       "MOHAMMEDI",   "NEDJAR",
       "OUAMAR",     "REMILI",     "SAHNOUN",     "SALMI",       "SEDDIKI",     "SMAIL",
       "TERKI",      "YAKOUB",     "ZEROUAL",     "BOUAZZA",     "HAMMADI",     "KHEDDAR",
       "MEHENNI",    "SAHLI",      "TAFER",       "MARTIN",      "BERNARD",     "DUBOIS",
       "LEFEBVRE",   "MOREAU",     "GIRARD",      "ROUSSEL",     "FONTAINE",    "MERCIER",
       "GARNIER"};

// Many family names are a prefix and a root: BEN AMAR, BOUAMAR, AIT AMAR, OULD AMAR.
inline constexpr const char *SurnamePrefixes[] = {"BEN", "BOU", "AIT ", "OULD ", "HADJ ", "SI "};

// Roots joined after a SurnamePrefixes entry by plain concatenation: BEN and BOU carry no space,
// so BEN + AMAR gives BENAMAR, while AIT, OULD, HADJ and SI carry a trailing space, so AIT + AMAR
// gives AIT AMAR. Roots are upper case like Surnames, and several, such as LARBI, CHERIF, FERHAT
// and IDIR, also stand alone in Surnames.
inline constexpr const char *SurnameRoots[]
    = {"ALI",      "AMAR",    "SALEM",   "AISSA",  "YAHIA",    "MOUSSA",   "HAMOU",    "DAOUD",
       "ABDELLAH", "CHIKH",   "KHALFA",  "ZID",    "ALEM",     "GUERRA",   "DIAF",     "MEDIENE",
       "CHAREB",   "HADDA",   "TELDJA",  "SAID",   "AZZA",     "KHARI",    "ABDALLAH", "DJEMAA",
       "ZIANE",    "RAHLA",   "SLIMANE", "TAYEB",  "NACER",    "MERZOUG",  "ZIDANE",   "KACEM",
       "LARBI",    "HAMIDA",  "TOUMI",   "AMRANE", "ALLAL",    "MESSAOUD", "YOUCEF",   "LAKHDAR",
       "HOCINE",   "KADDOUR", "MILOUD",  "BRAHIM", "RABAH",    "SAAD",     "ZERGA",    "OUDINA",
       "MOKHTAR",  "MAHDI",   "TAHAR",   "AMEUR",  "BELKHEIR", "DJELLOUL", "OTHMANE",  "SEDDIK",
       "MANSOUR",  "RAMDANE", "SMAIL",   "ZEKRI",  "ACHOUR",   "BAKIR",    "CHERIF",   "DERRADJI",
       "FERHAT",   "GHANEM",  "HABIB",   "IDIR",   "KHELIL",   "LOUNES",   "MALEK",    "NAAMANE",
       "OMAR",     "RACHID",  "SALAH",   "TOUATI", "YAKOUB",   "ZAHAF",    "AOUDIA",   "BACHIR"};

// Given names in mixed case, unlike the upper-case surnames. Several carry accented letters
// (Fayçal, Aïcha, Chloé); when the literals are UTF-8 those letters take more than one byte each,
// so lengths are right only when counted on the decoded string rather than on the char array.
inline constexpr const char *GivenNames[]
    = {"Karim",     "Amine",    "Yacine",       "Mohamed",  "Ahmed",      "Ali",        "Omar",
       "Said",      "Nabil",    "Sofiane",      "Rachid",   "Mourad",     "Samir",      "Walid",
       "Hichem",    "Bilal",    "Riad",         "Farid",    "Djamel",     "Abdelkader", "Mehdi",
       "Ilyes",     "Anis",     "Ayoub",        "Islam",    "Younes",     "Zakaria",    "Rayan",
       "Adel",      "Khaled",   "Hamza",        "Lotfi",    "Nassim",     "Redouane",   "Tarek",
       "Fayçal",    "Aymen",    "Abderrahmane", "Hocine",   "Lyes",       "Massinissa", "Idir",
       "Salim",     "Toufik",   "Kamel",        "Mustapha", "Noureddine", "Brahim",     "Smail",
       "Yanis",     "Akram",    "Chakib",       "Fares",    "Ghiles",     "Hakim",      "Jugurtha",
       "Madjid",    "Oussama",  "Raouf",        "Sami",     "Wassim",     "Zinedine",   "Amina",
       "Yasmine",   "Sarah",    "Lina",         "Meriem",   "Fatima",     "Khadidja",   "Nesrine",
       "Imane",     "Lamia",    "Samira",       "Nadia",    "Souad",      "Rania",      "Asma",
       "Ines",      "Amel",     "Hanane",       "Leila",    "Malika",     "Sonia",      "Kahina",
       "Lydia",     "Chahinez", "Dounia",       "Feriel",   "Hiba",       "Maroua",     "Nour",
       "Rym",       "Selma",    "Wafa",         "Zineb",    "Yousra",     "Aïcha",      "Hadjer",
       "Kenza",     "Sabrina",  "Sihem",        "Chaïma",   "Manel",      "Ryma",       "Thiziri",
       "Tinhinane", "Warda",    "Zahia",        "Louiza",   "Nawel",      "Farah",      "Djamila",
       "Khalida",   "Assia",    "Bouchra",      "Fella",    "Ikram",      "Lilia",      "Mounia",
       "Narimane",  "Ouarda",   "Radia",        "Soraya",   "Julien",     "Nicolas",    "Thomas",
       "Pierre",    "Hélène",   "Sophie",       "Camille",  "Élodie",     "Chloé",      "Léa",
       "Zoé",       "Anaïs",    "Théo",         "Lucas",    "Hugo",       "Mathilde",   "Aurélie",
       "Clément",   "Jérôme",   "Céline"};

// Given names of two or three words separated by single spaces, such as Nour El Houda; they keep
// the mixed case of GivenNames, and several open with Mohamed or Ahmed.
inline constexpr const char *CompoundNames[]
    = {"Mohamed Amine", "Mohamed Lamine", "Abdel Ghani",   "Fatima Zohra",  "Nour El Houda",
       "Sid Ahmed",     "Sidi Mohamed",   "Nour El Imane", "Mohamed Islam", "Ahmed Yacine",
       "Abdel Malek",   "Fatma Zohra",    "Mohamed Said",  "Ahmed Amine",   "Sara Lina"};

// Province names written with their accents and apostrophes, as in Béjaïa and M'Sila. Every entry
// of NearProvinces below is spelled exactly as here, so a name picked from either list compares
// equal; NearProvinces holds Alger four times among ten entries, so a uniform pick there yields
// Alger 4 times in 10 and each other name 1 time in 10.
inline constexpr const char *Provinces[] = {"Adrar",       "Chlef",
                                            "Laghouat",    "Oum El Bouaghi",
                                            "Batna",       "Béjaïa",
                                            "Biskra",      "Béchar",
                                            "Blida",       "Bouira",
                                            "Tamanrasset", "Tébessa",
                                            "Tlemcen",     "Tiaret",
                                            "Tizi Ouzou",  "Alger",
                                            "Djelfa",      "Jijel",
                                            "Sétif",       "Saïda",
                                            "Skikda",      "Sidi Bel Abbès",
                                            "Annaba",      "Guelma",
                                            "Constantine", "Médéa",
                                            "Mostaganem",  "M'Sila",
                                            "Mascara",     "Ouargla",
                                            "Oran",        "El Bayadh",
                                            "Illizi",      "Bordj Bou Arreridj",
                                            "Boumerdès",   "El Tarf",
                                            "Tindouf",     "Tissemsilt",
                                            "El Oued",     "Khenchela",
                                            "Souk Ahras",  "Tipaza",
                                            "Mila",        "Aïn Defla",
                                            "Naâma",       "Aïn Témouchent",
                                            "Ghardaia",    "Relizane"};

// A school in Algiers: most students live in the capital and the provinces around it.
inline constexpr const char *NearProvinces[]
    = {"Alger",     "Alger",  "Alger",      "Alger", "Blida",
       "Boumerdès", "Tipaza", "Tizi Ouzou", "Médéa", "Bouira"};

// Street names with no leading word; a few already carry their own article (de la Liberté, du 1er
// Novembre, des Frères Bouadou), so text put before them reads correctly only if it adds no
// article of its own.
inline constexpr const char *Streets[] = {"Larbi Ben M'hidi",
                                          "Didouche Mourad",
                                          "Hassiba Ben Bouali",
                                          "Emir Abdelkader",
                                          "Ahmed Zabana",
                                          "Colonel Amirouche",
                                          "Mohamed Khemisti",
                                          "Abane Ramdane",
                                          "Krim Belkacem",
                                          "des Frères Bouadou",
                                          "de la Liberté",
                                          "du 1er Novembre",
                                          "Mustapha Ben Boulaid",
                                          "Ali Boumendjel",
                                          "Souidani Boudjemaa",
                                          "Zighout Youcef",
                                          "Hamani Ahmed",
                                          "Bab Azzoun",
                                          "Tripoli",
                                          "Belouizdad"};

// Housing estate names, several opening with Les or El, which stay part of the name.
inline constexpr const char *Estates[]
    = {"El Bahia", "Les Oliviers", "Les Palmiers",  "El Feth",    "Ennasr",
       "El Wiam",  "Essalam",      "Les Amandiers", "El Mokrani", "Les Pins"};

// Neighbourhood names that do not all start with a capitalised word: one is an upper-case acronym
// (AADL), one opens with a digit (5 Juillet) and one with the article des.
inline constexpr const char *Quarters[] = {
    "AADL",          "des Annassers", "Djenane El Malik", "5 Juillet", "El Badr", "Diar El Mahçoul",
    "Les Bananiers", "Garidi",        "Ain Allah",        "Sorecal"};

// Village names, each of two words.
inline constexpr const char *Villages[]
    = {"Ait Ouabane", "Tala Guilef",  "Ighil Ali",   "Beni Yenni",
       "Ouled Fayet", "Ouled Chebel", "Sidi Moussa", "Baba Ali"};

// Mail domains without the @ sign; gmail.com is listed twice among six entries, so a uniform pick
// yields it 2 times in 6 and each other domain 1 time in 6.
inline constexpr const char *MailDomains[]
    = {"gmail.com", "gmail.com", "yahoo.fr", "hotmail.fr", "outlook.com", "hotmail.com"};

// Index 0 is DIMANCHE and 6 is SAMEDI; a QDate::dayOfWeek value, 1 for Monday to 7 for Sunday,
// lands on the right name after % 7, since 7 % 7 gives 0.
inline constexpr const char *Weekdays[]
    = {"DIMANCHE", "LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI"};

// Times in zero-padded HH:mm form and in ascending order, so sorting them as text gives the same
// order as sorting them as times.
inline constexpr const char *Hours[] = {"08:00", "09:30", "10:00", "11:00", "13:30", "14:00",
                                        "15:30", "16:00", "17:30", "18:00", "19:00"};

// Codes are kept as written: three without a number come first, then groups that share a
// two-letter stem and count up (AP1 to AP5, AM1 to AM4, AS1 to AS3, AU1 to AU5).
inline constexpr const char *Levels[]
    = {"GS",  "MS",  "PS",  "AP1", "AP2", "AP3", "AP4", "AP5", "AM1", "AM2",
       "AM3", "AM4", "AS1", "AS2", "AS3", "AU1", "AU2", "AU3", "AU4", "AU5"};

// Ten subjects, each code unique here; EN and FR reappear in Languages with the same names, so a
// code alone does not tell which list it came from.
inline constexpr SupportSubject SupportSubjects[] = {{"AR", "Arabe"},
                                                     {"FR", "Français"},
                                                     {"MATH", "Mathématiques"},
                                                     {"EN", "Anglais"},
                                                     {"PHY", "Physique"},
                                                     {"SCN", "Sciences naturelles"},
                                                     {"HG", "Histoire-Géographie"},
                                                     {"PHILO", "Philosophie"},
                                                     {"INFO", "Informatique"},
                                                     {"TAM", "Tamazight"}};

// Foreign languages, each with a two-letter upper-case code; they reuse SupportSubject for its
// code-and-name shape.
inline constexpr SupportSubject Languages[]
    = {{"EN", "Anglais"}, {"FR", "Français"}, {"DE", "Allemand"}, {"ES", "Espagnol"},
       {"IT", "Italien"}, {"TR", "Turc"},     {"ZH", "Chinois"},  {"RU", "Russe"}};

// Amounts are whole numbers, with low below high in every row; ranges may overlap, e.g. Salaires
// runs 25000 to 95000 and Loyer 80000 to 150000, so both can yield an amount between 80000 and
// 95000.
inline constexpr ExpenseKind ExpenseKinds[]
    = {{"Loyer", 80000, 150000},    {"Électricité", 4000, 40000}, {"Eau", 1500, 9000},
       {"Internet", 3000, 12000},   {"Téléphone", 1000, 8000},    {"Salaires", 25000, 95000},
       {"Fournitures", 300, 15000}, {"Entretien", 1000, 30000},   {"Transport", 500, 6000},
       {"Impôts", 10000, 120000},   {"Publicité", 2000, 45000},   {"Matériel", 5000, 180000}};

// Supplier names in upper case, keeping accented capitals such as É and È; some share a word with
// other lists, such as BOUZID and HADDAD from Surnames.
inline constexpr const char *Suppliers[] = {"SONELGAZ",
                                            "SEAAL",
                                            "ALGÉRIE TÉLÉCOM",
                                            "MOBILIS",
                                            "DJEZZY",
                                            "OOREDOO",
                                            "LIBRAIRIE EL AMEL",
                                            "PAPETERIE DU CENTRE",
                                            "BUREAU PLUS",
                                            "SARL INFO SERVICES",
                                            "IMPRIMERIE EL WATANIA",
                                            "ETS BOUZID NETTOYAGE",
                                            "TAXI DJAMEL",
                                            "MEUBLES EL FETH",
                                            "QUINCAILLERIE HADDAD",
                                            "CLIMATISATION NASRI",
                                            "AGENCE IMMOBILIÈRE ESSALAM",
                                            "ECHO PUB",
                                            "EURL MATÉRIEL SCOLAIRE",
                                            "SUPERETTE EL BARAKA",
                                            "ELECTRO KACI",
                                            "PEINTURE TOUATI",
                                            "CONDOR ÉLECTRONIQUE",
                                            "ENIEM",
                                            "SARL TECHNO BURO",
                                            "CABINET COMPTABLE LARBI",
                                            "DIRECTION DES IMPÔTS",
                                            "CNAS",
                                            "PHOTOCOPIE RAPIDE",
                                            "GRAPHIC DESIGN DZ"};

// Student categories by their index in Student::category.
inline constexpr const char *Categories[] = {"AD", "EN", "ET", "AL", "EP"};

} // namespace tavelo::bench::words
