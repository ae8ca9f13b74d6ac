// Writes a large catalogue as a service folder, for benchmarks and load tests: every text the
// program shows, pseudo-word names in five languages, 10,000 programs and 200,000 steps.

#include "link/text_ids.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace texts = zorvane::texts;

constexpr int kLanguages = 5;
constexpr int kTextsPerLanguage = 10'000;
constexpr int kPrograms = 10'000;
constexpr int kSteps = 200'000;
// The most steps one program may have. spreadSteps starts each program below this limit and grows
// none past it.
constexpr int kMaxStepsPerProgram = 40;
constexpr int kLibraries = 3; // with programs; the user library "4" comes on top
// Categories and programs per library, in library order. The program counts sum to kPrograms, so
// buildTree hands out every shuffled id exactly once.
constexpr std::array<int, kLibraries> kCategoriesPerLibrary{16, 14, 10};
constexpr std::array<int, kLibraries> kProgramsPerLibrary{5'500, 3'000, 1'500};
// Category texts take ids upward from 501, one per category and 40 in all. Program name texts
// start at 50,000.
constexpr int kCategoryTextBase = 501;
constexpr int kNameTextBase = 50'000;

// Texts the program itself shows (Russian for language 1, English for the others), so that a
// window over this catalogue is labelled as usual. Ids 401-404 name the libraries.
struct UiText {
    // The text's id as written in the catalogue. ru is used for language 1 and en for the other
    // four languages.
    const char* id;
    const char* ru;
    const char* en;
};
// Every language of the texts file begins with these entries in this order, and their number is
// subtracted from the name texts each language gets.
constexpr UiText kUiTexts[] = {
    {texts::LibraryLabel, "Выбор программ", "Program library"},
    {texts::SearchLabel, "Поиск", "Search"},
    {texts::DetailsLabel, "Информация о программе", "Program details"},
    {texts::CompositionLabel, "Состав комплекса", "Complex contents"},
    {texts::ProgramColumn, "Программа", "Program"},
    {texts::TimeColumn, "Время", "Time"},
    {texts::PauseColumn, "Пауза", "Pause"},
    {texts::ComplexNameLabel, "Название комплекса", "Complex name"},
    {texts::NameColumn, "Название", "Name"},
    {texts::CountColumn, "Кол.", "Qty"},
    {texts::DurationColumn, "Время", "Duration"},
    {texts::ProgramNameLabel, "Название", "Name"},
    {texts::ShortNameLabel, "Краткое название", "Short name"},
    {texts::DescriptionLabel, "Описание", "Description"},
    {texts::ProgramEditorLabel, "Своя программа", "Custom program"},
    {texts::CategoryLabel, "Категория", "Category"},
    {texts::NumberColumn, "№", "No."},
    {texts::FrequencyColumn, "Частота", "Frequency"},
    {texts::SecondsColumn, "Время, с", "Time, s"},
    {texts::LanguageLabel, "Язык", "Language"},
    {texts::NoDescription, "Описание отсутствует", "No description"},
    {texts::DetailsProgram, "Программа", "Program"},
    {texts::DetailsStepCount, "Количество частот", "Number of frequencies"},
    {texts::DetailsFrequencies, "Частоты", "Frequencies"},
    {texts::DetailsDescription, "Описание", "Description"},
    {texts::NewComplexName, "Новый комплекс", "New complex"},
    {texts::NewProgramName, "Новая программа", "New program"},
    {texts::NewShortName, "Новая", "New"},
    {texts::UserCategory, "Личные", "Personal"},
    {texts::UserProgram, "Программа пользователя", "User program"},
    {texts::AddStepTitle, "Добавить частоту", "Add frequency"},
    {texts::FrequencyHz, "Частота, Гц", "Frequency, Hz"},
    {texts::StepDuration, "Длительность", "Duration"},
    {texts::Seconds, "сек", "sec"},
    {texts::Minutes, "мин", "min"},
    {texts::Add, "Добавить", "Add"},
    {texts::Close, "Закрыть", "Close"},
    {texts::Cancel, "Отмена", "Cancel"},
    {texts::Connecting, "Подключение к устройству", "Connecting to the device"},
    {texts::WaitingForDevice, "Ожидание устройства", "Waiting for the device"},
    {texts::NoDevice, "Устройство не найдено", "No device found"},
    {texts::Device, "Устройство", "Device"},
    {texts::PreparingData, "Подготовка данных", "Preparing data"},
    {texts::Sending, "Передача в устройство", "Sending to the device"},
    {texts::WriteFailed, "Ошибка записи в устройство", "Writing to the device failed"},
    {texts::TransferComplete, "Передача завершена", "Transfer complete"},
    {texts::Verifying, "Проверка записи", "Verifying"},
    {texts::WrittenToDevice, "Записано в устройство", "Written to the device"},
    {texts::Complexes, "Комплексы", "Complexes"},
    {texts::DeviceDialogClose, "Закрыть", "Close"},
    {texts::CanceledByUser, "Отменено пользователем", "Cancelled by the user"},
    {texts::VerifyFailed, "Ошибка проверки записи", "Verification failed"},
    {texts::WrittenSuccessfully, "Запись выполнена успешно", "Written successfully"},
    {texts::Hours, "ч", "h"},
    {texts::UpdateTitle, "Обновление", "Update"},
    {texts::NewVersionAvailable, "Доступна новая версия программы",
     "A new version of the application is available"},
    {texts::Download, "Скачать", "Download"},
    {texts::NewVersionCancel, "Отмена", "Cancel"},
    {texts::Reading, "Чтение из устройства", "Reading from the device"},
    {texts::ReadingComplete, "Чтение завершено", "Reading complete"},
    {texts::ReadFailed, "Ошибка чтения памяти устройства", "Reading the device memory failed"},
    {texts::DeviceTransferTitle, "Связь с устройством", "Device transfer"},
    {texts::EditComplex, "Изменить", "Edit"},
    {texts::DeleteComplex, "Удалить", "Delete"},
    {texts::DivideByTwo, "Сократить время в 2 раза", "Divide time by 2"},
    {texts::DivideByThree, "Сократить время в 3 раза", "Divide time by 3"},
    {texts::MoveUp, "Переместить вверх", "Move up"},
    {texts::MoveDown, "Переместить вниз", "Move down"},
    {texts::ExchangeWriteFailed, "Не удалось записать файл обмена",
     "The exchange file could not be written"},
    {texts::ExchangeReadFailed, "Не удалось прочитать файл обмена",
     "The exchange file could not be read"},
    {texts::NoGatewayConnection, "Нет связи с программой Gateway", "No connection to Gateway"},
    {"401", "Основная библиотека", "Basic library"},
    {"402", "Расширенная библиотека", "Extended library"},
    {"403", "Особые программы", "Special programs"},
    {"404", "Мои программы", "My programs"},
};

// Deterministic on every platform, unlike the distributions of <random>.
class Random {
public:
    // The same seed always yields the same sequence, and so the same catalogue.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // Each call advances the state by a fixed constant and mixes the result with xor-shifts
        // and multiplications, so consecutive outputs look unrelated.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both bounds are included, so between(1, 3) gives 1, 2 or 3. high must not be below low,
    // because below() takes the remainder by n, and n = 0 would divide by zero.
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    std::uint64_t state_;
};

// Syllable inventories: one Cyrillic, four Latin ones with a flavour each, so that the
// languages differ and substring searches hit at realistic rates.
struct Alphabet {
    // Syllable starts; the capital list is used only for the first syllable of a name's first
    // word.
    std::vector<std::string_view> lowerOnsets;
    std::vector<std::string_view> upperOnsets;
    std::vector<std::string_view> vowels;
    // The empty entries let a syllable end on its vowel, and their share sets how often that
    // happens.
    std::vector<std::string_view> codas;
};

// language runs from 0 to 4 and is not checked. Index 0 is the Cyrillic inventory, matching
// language id "1", Русский, in languages().
const Alphabet& alphabet(int language) {
    static const std::array<Alphabet, kLanguages> alphabets{{
        {{"б", "в", "г", "д", "ж", "з", "к", "л",  "м",  "н", "п",
          "р", "с", "т", "ф", "х", "ч", "ш", "ст", "пр", "кр"},
         {"Б", "В", "Г", "Д", "Ж", "З", "К", "Л",  "М",  "Н", "П",
          "Р", "С", "Т", "Ф", "Х", "Ч", "Ш", "Ст", "Пр", "Кр"},
         {"а", "е", "и", "о", "у", "ы", "я", "ю", "ё"},
         {"", "", "", "н", "р", "с", "й", "л", "т", "к"}},
        {{"b", "c", "d", "f", "g", "h", "l", "m", "n", "p", "r", "s", "t", "v", "w", "br", "st",
          "tr", "gl"},
         {"B", "C", "D", "F", "G", "H", "L", "M", "N", "P", "R", "S", "T", "V", "W", "Br", "St",
          "Tr", "Gl"},
         {"a", "e", "i", "o", "u", "ea", "ou", "y"},
         {"", "", "", "n", "r", "s", "t", "l", "ng", "x"}},
        {{"b", "d", "f", "g", "h", "k", "l", "m", "n", "p", "r", "s", "t", "w", "z", "sch", "pf",
          "kr", "st"},
         {"B", "D", "F", "G", "H", "K", "L", "M", "N", "P", "R", "S", "T", "W", "Z", "Sch", "Pf",
          "Kr", "St"},
         {"a", "e", "i", "o", "u", "ei", "au", "ä", "ö", "ü"},
         {"", "", "n", "r", "s", "t", "l", "ch", "ng", "tz"}},
        {{"b", "c", "d", "f", "g", "j", "l", "m", "n", "p", "r", "s", "t", "v", "ch", "gr", "pl"},
         {"B", "C", "D", "F", "G", "J", "L", "M", "N", "P", "R", "S", "T", "V", "Ch", "Gr", "Pl"},
         {"a", "e", "i", "o", "u", "é", "è", "ou", "ai"},
         {"", "", "", "n", "r", "s", "l", "t"}},
        {{"b", "c", "d", "g", "l", "m", "n", "p", "r", "s", "t", "v", "z", "gn", "sc", "tr"},
         {"B", "C", "D", "G", "L", "M", "N", "P", "R", "S", "T", "V", "Z", "Gn", "Sc", "Tr"},
         {"a", "e", "i", "o", "u", "ia", "io"},
         {"", "", "", "", "n", "r", "l", "s"}},
    }};
    // The position of each inventory in this array is the language it serves, in the order 1 to 5
    // of languages().
    return alphabets[static_cast<std::size_t>(language)];
}

// items must not be empty. Each element is equally likely apart from the slight bias of taking a
// remainder.
template <typename T> const T& pick(Random& random, const std::vector<T>& items) {
    return items[static_cast<std::size_t>(random.below(static_cast<int>(items.size())))];
}

// One to three syllables, each an onset and a vowel. The last syllable always takes a coda and
// earlier ones take one in four times, so "Br"+"ea" then "st"+"o"+"n" gives "Breaston".
std::string pseudoWord(Random& random, const Alphabet& letters, bool capital) {
    std::string word;
    const int syllables = random.between(1, 3);
    for (int s = 0; s < syllables; ++s) {
        const auto& onsets = capital && s == 0 ? letters.upperOnsets : letters.lowerOnsets;
        word += pick(random, onsets);
        word += pick(random, letters.vowels);
        if (s == syllables - 1 || random.below(4) == 0) {
            word += pick(random, letters.codas);
        }
    }
    return word;
}

// A name of 1 to maxWords words with only the first one capitalised. One name in eight ends with a
// number from 1 to 12.
std::string pseudoName(Random& random, int language, int maxWords) {
    const Alphabet& letters = alphabet(language);
    std::string name = pseudoWord(random, letters, true);
    const int words = random.between(1, maxWords);
    for (int w = 1; w < words; ++w) {
        name += ' ';
        name += pseudoWord(random, letters, false);
    }
    if (random.below(8) == 0) {
        name += ' ' + std::to_string(random.between(1, 12));
    }
    return name;
}

// Only quotes and backslashes are escaped. Every other byte is copied as it is, so the UTF-8 of
// the names passes through unchanged.
void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

// A frequency written as decimal text: whole, or with one or two decimals.
std::string frequencyText(Random& random) {
    // Five magnitudes are equally likely, so small frequencies are as common as large ones. The
    // whole part falls in 0-9, 10-99, 100-999, 1000-9999 or 10000-19999.
    const int magnitude = random.below(5);
    static constexpr std::array<int, 5> limits{10, 100, 1'000, 10'000, 20'000};
    const int whole =
        random.between(magnitude == 0 ? 0 : limits[static_cast<std::size_t>(magnitude - 1)],
                       limits[static_cast<std::size_t>(magnitude)] - 1);
    std::string text = std::to_string(whole);
    // A third of the texts are whole, a third get one decimal and a third get two.
    switch (random.below(3)) {
    case 0:
        // Only a whole part of 0 gets ".5", so no frequency text reads as zero.
        if (whole == 0) {
            text += ".5";
        }
        break;
    case 1:
        text += '.' + std::to_string(random.between(1, 9));
        break;
    default: {
        // Written with no trailing zero: 7 gives ".07", 40 gives ".4" and 45 gives ".45".
        const int hundredths = random.between(1, 99);
        text += '.' + std::to_string(hundredths / 10) +
                (hundredths % 10 != 0 ? std::to_string(hundredths % 10) : "");
        break;
    }
    }
    return text;
}

// Sizes summing to total, each at least 1, unequal.
std::vector<int> unequalSizes(Random& random, int parts, int total) {
    // Random weights from 1 to 50 make the parts differ in size.
    std::vector<int> weights(static_cast<std::size_t>(parts));
    for (auto& w : weights) {
        w = random.between(1, 50);
    }
    const int weightSum = std::accumulate(weights.begin(), weights.end(), 0);
    std::vector<int> sizes(weights.size());
    int given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Each part gets 1 plus its rounded-down share of the rest, so the sum cannot pass total.
        // For total 10 in two parts weighted 1 and 2: 8*1/3+1 = 3 and 8*2/3+1 = 6, which gives 9.
        sizes[i] = std::max(1, (total - parts) * weights[i] / weightSum + 1);
        given += sizes[i];
    }
    // The shortfall from rounding down is handed out one at a time, from the first part onward,
    // wrapping around. In the example the first part grows to 4 and the sizes sum to 10.
    for (std::size_t i = 0; given < total; i = (i + 1) % sizes.size(), ++given) {
        ++sizes[i];
    }
    return sizes;
}

// One program: its id from buildTree's shuffle, the text ids of its name and its further text
// (both 50,000 or more), and its step count, which is 0 until spreadSteps sets it.
struct Program {
    int id;
    int nameText;
    int furtherText;
    int steps;
};

// One category: its library from 1 to 3, its text id from 501 upward, and its programs.
struct Category {
    int library;
    int text;
    std::vector<Program> programs;
};

void writeFile(const std::filesystem::path& path, const std::string& content) {
    // Opened in binary and truncated, so the bytes land exactly as built and an older file is
    // replaced whole.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    // Checked after close, so a failed open, write or flush all end in the exception.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The constructor builds the whole program tree from the seed, and write() then serialises it.
// texts() and steps() draw further random numbers while writing, so the output a seed gives also
// depends on the order in which write() calls them.
class Generator {
public:
    // `scale` multiplies the texts per language, the programs and the steps.
    Generator(std::uint64_t seed, int scale) : random_(seed), scale_(scale) {
        for (const auto& text : kUiTexts) {
            fixedIds_.push_back(text.id);
        }
        // Name texts fill the rest of each language's table, so the fixed texts, the 40 category
        // texts and the name texts make exactly kTextsPerLanguage times scale entries. This must
        // be set before buildTree, which reads it.
        nameTexts_ =
            kTextsPerLanguage * scale_ - static_cast<int>(fixedIds_.size()) - categoryCount();
        buildTree();
    }

    void write(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        // Keep this order: texts() and steps() both draw from random_, so swapping them would
        // change what a given seed produces.
        writeFile(folder / "languages.json", languages());
        writeFile(folder / "libraries.json", texts());
        writeFile(folder / "progs.json", libraries());
        writeFile(folder / "groups.json", groups());
        writeFile(folder / "frequences.json", steps());
    }

private:
    // 16 + 14 + 10 = 40 categories, the same for every scale.
    static int categoryCount() {
        return std::accumulate(kCategoriesPerLibrary.begin(), kCategoriesPerLibrary.end(), 0);
    }

    void buildTree() {
        // Program ids are every id below 10000, in shuffled order; a larger catalogue goes on
        // from 1,000,000, clear of the ids of the user's own programs.
        const int programs = kPrograms * scale_;
        std::vector<int> ids(static_cast<std::size_t>(programs));
        std::iota(ids.begin(), ids.end(), 0);
        // Ids from 10,000 upward are shifted by 990,000, so with scale 2 they run 0-9,999 and
        // 1,000,000-1,009,999.
        for (int& id : ids)
            if (id >= kPrograms)
                id += 1'000'000 - kPrograms;
        // Each position, from the last one down, swaps with a random position at or before it,
        // shuffling the whole list.
        for (int i = programs - 1; i > 0; --i) {
            std::swap(ids[static_cast<std::size_t>(i)],
                      ids[static_cast<std::size_t>(random_.below(i + 1))]);
        }
        // next walks the shuffled ids across all libraries. Because the library sizes sum to
        // kPrograms times scale, it ends exactly at the list's end.
        int next = 0;
        int categoryText = kCategoryTextBase;
        for (int library = 0; library < kLibraries; ++library) {
            const auto sizes =
                unequalSizes(random_, kCategoriesPerLibrary[static_cast<std::size_t>(library)],
                             kProgramsPerLibrary[static_cast<std::size_t>(library)] * scale_);
            for (int size : sizes) {
                // Library numbers run from 1 to 3, and category text ids continue from 501 across
                // libraries without restarting.
                Category category{library + 1, categoryText++, {}};
                for (int p = 0; p < size; ++p, ++next) {
                    // More programs than names: the last ones share names with earlier ones.
                    const int name = next < nameTexts_ ? next : random_.below(nameTexts_);
                    // The further text is drawn from all name texts, independently of the name.
                    category.programs.push_back({ids[static_cast<std::size_t>(next)],
                                                 kNameTextBase + name,
                                                 kNameTextBase + random_.below(nameTexts_), 0});
                }
                // categories_ stays grouped by library in ascending order, which groups() relies
                // on to open one object per library.
                categories_.push_back(std::move(category));
            }
        }
        spreadSteps();
    }

    // 1 to 40 steps per program, exactly kSteps in all.
    void spreadSteps() {
        // Pointers into the category vectors stay valid because no program is added or removed
        // after buildTree fills them.
        std::vector<Program*> all;
        for (auto& category : categories_) {
            for (auto& program : category.programs) {
                all.push_back(&program);
            }
        }
        long total = 0;
        for (auto* program : all) {
            // Each program starts at 1 to 39, one below the maximum, so the adjustment below has
            // room to grow any program.
            program->steps = random_.between(1, kMaxStepsPerProgram - 1);
            total += program->steps;
        }
        const long steps = long(kSteps) * scale_;
        // Each round picks a random program and moves the total one step toward the target. A
        // program already at 40 is skipped when growing and one at 1 when shrinking. The loop ends
        // because the programs can hold any total from 10,000 to 400,000 times scale, and the
        // target lies between.
        while (total != steps) {
            Program* program = all[static_cast<std::size_t>(random_.below(int(all.size())))];
            if (total < steps && program->steps < kMaxStepsPerProgram) {
                ++program->steps;
                ++total;
            } else if (total > steps && program->steps > 1) {
                --program->steps;
                --total;
            }
        }
    }

    // Five languages with ids "1" to "5", none of them hidden. Only the last entry has no trailing
    // comma.
    std::string languages() const {
        static constexpr std::array<std::string_view, kLanguages> names{
            "Русский", "English", "Deutsch", "Français", "Italiano"};
        std::string out = "{\n";
        for (int l = 0; l < kLanguages; ++l) {
            const std::string id = std::to_string(l + 1);
            out += "    \"" + id + "\": {\"id\": \"" + id + "\", \"name\": ";
            appendJsonString(out, names[static_cast<std::size_t>(l)]);
            out += ", \"hidden\": \"0\"}";
            out += l + 1 < kLanguages ? ",\n" : "\n";
        }
        return out + "}\n";
    }

    // Each language gets the program's texts, then one name per category, then every name text.
    // Only language "1" gets the Russian wording, and names are drawn afresh for each language, so
    // the same text id reads differently in each one.
    std::string texts() {
        std::string out = "{\n";
        for (int l = 0; l < kLanguages; ++l) {
            out += "    \"" + std::to_string(l + 1) + "\": {\n";
            auto entry = [&out](std::string_view id, std::string_view text) {
                out += "        \"";
                out += id;
                out += "\": ";
                appendJsonString(out, text);
                out += ",\n";
            };
            for (const auto& text : kUiTexts) {
                entry(text.id, l == 0 ? text.ru : text.en);
            }
            for (const auto& category : categories_) {
                entry(std::to_string(category.text), pseudoName(random_, l, 2));
            }
            for (int n = 0; n < nameTexts_; ++n) {
                entry(std::to_string(kNameTextBase + n), pseudoName(random_, l, 3));
            }
            // Every entry ends in ",\n". Cutting the last one keeps the JSON valid, since kUiTexts
            // alone makes each language non-empty.
            out.resize(out.size() - 2); // the last ",\n"
            out += l + 1 < kLanguages ? "\n    },\n" : "\n    }\n";
        }
        return out + "}\n";
    }

    // Four libraries; the fourth is the user library, which has no categories. Library n points to
    // text id 400 + n, matching "401" to "404" in kUiTexts.
    static std::string libraries() {
        std::string out = "{\n";
        for (int library = 1; library <= kLibraries + 1; ++library) {
            const std::string id = std::to_string(library);
            out += "    \"" + id + "\": {\"id\": \"" + id + "\", \"lib_id\": \"" +
                   std::to_string(400 + library) + "\"}";
            out += library <= kLibraries ? ",\n" : "\n";
        }
        return out + "}\n";
    }

    // Opens an object whenever the library changes. Each category maps its programs to their name
    // text and further text ids.
    std::string groups() const {
        std::string out = "{";
        int library = 0;
        for (const auto& category : categories_) {
            if (category.library != library) {
                // Before the first library only a newline is written; every later library first
                // closes the previous library's object.
                out += library == 0 ? "\n" : "\n    },\n";
                library = category.library;
                out += "    \"" + std::to_string(library) + "\": {\n";
            } else {
                out += ",\n";
            }
            out += "        \"" + std::to_string(category.text) + "\": {";
            const char* separator = "\n";
            for (const auto& program : category.programs) {
                out += separator;
                out += "            \"" + std::to_string(program.id) + "\": {\"lib_id2\": \"" +
                       std::to_string(program.nameText) + "\", \"lib_id3\": \"" +
                       std::to_string(program.furtherText) + "\"}";
                separator = ",\n";
            }
            out += "\n        }";
        }
        // Closes the last category's library and then the whole object.
        return out + "\n    }\n}\n";
    }

    std::string steps() {
        // Durations are in seconds, from half a minute to ten minutes.
        static constexpr std::array<int, 10> durations{30,  60,  90,  120, 150,
                                                       180, 240, 300, 360, 600};
        std::string out = "{\n";
        // Step ids run upward from 1 across the whole file, not per program.
        int stepId = 0;
        const char* programSeparator = "";
        for (const auto& category : categories_) {
            for (const auto& program : category.programs) {
                out += programSeparator;
                out += "    \"" + std::to_string(program.id) + "\": {";
                // A program starts with a random duration and keeps it, except that each step
                // switches to a new random one with a chance of one in three, so runs of equal
                // durations appear.
                int duration = durations[static_cast<std::size_t>(random_.below(durations.size()))];
                for (int order = 1; order <= program.steps; ++order) {
                    if (random_.below(3) == 0) {
                        duration =
                            durations[static_cast<std::size_t>(random_.below(durations.size()))];
                    }
                    // order_id numbers a program's steps from 1 to its step count.
                    out += order == 1 ? "\"" : ", \"";
                    out += std::to_string(++stepId) + "\": {\"value\": " + frequencyText(random_) +
                           ", \"duration\": " + std::to_string(duration) +
                           ", \"order_id\": " + std::to_string(order) + "}";
                }
                out += "}";
                programSeparator = ",\n";
            }
        }
        return out + "\n}\n";
    }

    // Declared first, so it is ready before buildTree draws from it in the constructor.
    Random random_;
    int scale_ = 1;
    std::vector<std::string_view> fixedIds_;
    int nameTexts_ = 0;
    std::vector<Category> categories_;
};

// Prints the problem and the usage line, then exits with status 2.
[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "catalogue-generator: " << problem << "\n"
              << "usage: catalogue-generator <out-folder> [--seed N] [--scale 1-16]\n";
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    std::uint64_t seed = 1;
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed") {
            if (i + 1 >= argc) {
                usage("--seed needs a value");
            }
            const std::string text = argv[++i];
            // At most 19 digits, so the value fits in 64 bits and stoull cannot fail.
            if (text.empty() || text.size() > 19 ||
                text.find_first_not_of("0123456789") != std::string::npos) {
                usage("bad seed \"" + text + "\"");
            }
            seed = std::stoull(text);
        } else if (arg == "--scale") {
            // A missing value reads as empty and is refused below.
            const std::string text = i + 1 < argc ? argv[++i] : std::string();
            // At most two digits, so stoi cannot overflow before the check that the value lies
            // between 1 and 16.
            if (text.empty() || text.size() > 2 ||
                text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1 ||
                std::stoi(text) > 16) {
                usage("--scale needs a whole number from 1 to 16");
            }
            scale = std::stoi(text);
        } else if (arg.starts_with("--") || !folder.empty()) {
            usage("unexpected argument \"" + arg + "\"");
        } else {
            folder = arg;
        }
    }
    if (folder.empty()) {
        usage("no output folder given");
    }
    // Errors from generating or writing are reported with exit status 1, separate from the usage
    // error's 2.
    try {
        Generator(seed, scale).write(folder);
    } catch (const std::exception& e) {
        std::cerr << "catalogue-generator: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
