/*
 * Builds the benchmark inputs in memory: FO tables, Latin and Japanese prose, and repeated copies
 * of the MIME database's root. The three generated documents take each choice from a Random
 * started at WORKLOAD_SEED, so the order of draws is part of the output: one draw more or less
 * shifts the choices after it. Length is tested between whole pieces and open elements are then
 * closed, so a result usually ends somewhat above size. The two prose functions share one loop and
 * differ in the words and marks they pass in.
 */
#include "Workloads.h"

#include <fstream>
#include <iterator>

namespace pavobench {
namespace {

constexpr const char* DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Taking the array by reference lets the compiler deduce N, so the index stays in range when a
// list grows or shrinks.
template <size_t N>
const char* pick(Random& random, const char* const (&choices)[N]) {
    return choices[random.below(N)];
}

// The number runs from 0 to bound - 1, so zero sizes do occur. bound must not be 0, since below()
// takes a remainder by it.
void appendNumber(std::string& out, Random& random, unsigned bound) {
    out += std::to_string(random.below(bound));
}

// One table row of several cells, each with the borders, padding and font of a real report.
void appendRow(std::string& out, Random& random, int columns) {
    static const char* const ALIGN[] = {"start", "center", "end", "justify"};
    static const char* const COLOURS[] = {"#FFFFFF", "#EEEEEE", "#DDE6F0", "#F5F0E1", "rgb(240,240,240)"};
    static const char* const FONTS[] = {"Helvetica", "Times", "serif", "sans-serif", "Courier"};
    static const char* const WORDS[] = {"Total", "Net",   "Gross", "Units", "Region",
                                        "North", "South", "Q1",    "Q2"};
    out += "        <fo:table-row keep-together.within-page=\"always\" height=\"";
    appendNumber(out, random, 20);
    out += "mm\">\n";
    // Each cell draws its padding, colour, alignment, font, font size and text in this order;
    // swapping two of them gives another document from the same seed.
    for (int c = 0; c < columns; ++c) {
        out += "          <fo:table-cell padding-before=\"";
        appendNumber(out, random, 4);
        out +=
            "pt\" padding-after=\"2pt\" padding-start=\"3pt\" padding-end=\"3pt\" border-width=\"0.5pt\""
            " border-style=\"solid\" border-color=\"#000000\" background-color=\"";
        out += pick(random, COLOURS);
        out += "\" display-align=\"center\" text-align=\"";
        out += pick(random, ALIGN);
        out += "\"><fo:block font-family=\"";
        out += pick(random, FONTS);
        out += "\" font-size=\"";
        appendNumber(out, random, 14);
        out += "pt\" line-height=\"1.2\" color=\"#333333\">";
        // About one cell in three holds a word, the others an amount. Its fraction is not padded:
        // draws of 4821 and 7 give 4821.7, not 4821.07.
        if (random.below(3) == 0) {
            out += pick(random, WORDS);
        } else {
            appendNumber(out, random, 100000);
            out += '.';
            appendNumber(out, random, 100);
        }
        out += "</fo:block></fo:table-cell>\n";
    }
    out += "        </fo:table-row>\n";
}

// Paragraphs of words, with now and then an inline element, up to size bytes in chapters.
template <class Word>
std::string makeProse(size_t size, const char* language, Word&& word, const char* stop, const char* comma) {
    // word appends one word and is told whether it opens a title or sentence. Words, stop and
    // comma are added unescaped, so they must hold no markup characters.
    Random random(WORKLOAD_SEED);
    std::string out = DECLARATION;
    out += "<book xml:lang=\"";
    out += language;
    out += "\">\n";
    // Tested before a chapter and before each paragraph, not inside one. A chapter begun just
    // below size may get a title and no paragraph.
    for (int chapter = 1; out.size() < size; ++chapter) {
        out += "<chapter id=\"c" + std::to_string(chapter) + "\">\n<title>";
        for (int w = 0; w < 4; ++w) word(out, random, w == 0);
        out += "</title>\n";
        for (int p = 0; p < 40 && out.size() < size; ++p) {
            out += "<p>";
            // 3 to 8 sentences, as below(6) gives 0 to 5; each has 6 to 19 words.
            const int sentences = 3 + static_cast<int>(random.below(6));
            for (int s = 0; s < sentences; ++s) {
                const int words = 6 + static_cast<int>(random.below(14));
                for (int w = 0; w < words; ++w) {
                    // Kept in a variable because it decides both the opening and the closing tag;
                    // a second draw could leave them unbalanced. About one word in 40 is marked.
                    const unsigned markup = random.below(40);
                    if (markup == 0) out += "<em>";
                    word(out, random, w == 0);
                    if (markup == 0) out += "</em>";
                    // The position is tested first, so the last word of a sentence takes no draw
                    // and gets no comma before the stop.
                    if (w + 1 < words && random.below(9) == 0) out += comma;
                }
                out += stop;
            }
            out += "</p>\n";
        }
        out += "</chapter>\n";
    }
    out += "</book>\n";
    return out;
}

}  // namespace

std::string makeTables(size_t size) {
    Random random(WORKLOAD_SEED);
    std::string out = DECLARATION;
    out +=
        "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n"
        "  <fo:layout-master-set>\n"
        "    <fo:simple-page-master master-name=\"A4\" page-height=\"297mm\" page-width=\"210mm\""
        " margin-top=\"15mm\" margin-bottom=\"15mm\" margin-left=\"20mm\" margin-right=\"20mm\">\n"
        "      <fo:region-body margin-top=\"10mm\" margin-bottom=\"10mm\"/>\n"
        "    </fo:simple-page-master>\n"
        "  </fo:layout-master-set>\n"
        "  <fo:page-sequence master-reference=\"A4\">\n"
        "    <fo:flow flow-name=\"xsl-region-body\">\n";
    while (out.size() < size) {
        // 3 to 7 columns, drawn once for each table because the column list and the rows must
        // agree on the number.
        const int columns = 3 + static_cast<int>(random.below(5));
        out +=
            "    <fo:table table-layout=\"fixed\" width=\"100%\" border-collapse=\"separate\""
            " space-before=\"6pt\">\n";
        for (int c = 0; c < columns; ++c) {
            out += "      <fo:table-column column-number=\"" + std::to_string(c + 1) + "\" column-width=\"";
            appendNumber(out, random, 60);
            out += "mm\"/>\n";
        }
        out += "      <fo:table-body>\n";
        // The last table may hold fewer than 20 rows, or none; the end tags below are written in
        // either case, which keeps the document well formed.
        for (int r = 0; r < 20 && out.size() < size; ++r) appendRow(out, random, columns);
        out += "      </fo:table-body>\n    </fo:table>\n";
    }
    out += "    </fo:flow>\n  </fo:page-sequence>\n</fo:root>\n";
    return out;
}

std::string makeLatinProse(size_t size) {
    static const char* const WORDS[] = {"lorem",      "ipsum",        "dolor",
                                        "sit",        "amet",         "consectetur",
                                        "adipiscing", "elit",         "sed",
                                        "do",         "eiusmod",      "tempor",
                                        "incididunt", "ut",           "labore",
                                        "et",         "dolore",       "magna",
                                        "aliqua",     "enim",         "ad",
                                        "minim",      "veniam",       "quis",
                                        "nostrud",    "exercitation", "ullamco",
                                        "laboris",    "nisi",         "aliquip",
                                        "ex",         "ea",           "commodo",
                                        "consequat",  "duis",         "aute",
                                        "irure",      "in",           "reprehenderit",
                                        "voluptate",  "velit",        "esse",
                                        "cillum",     "fugiat",       "nulla",
                                        "pariatur",   "excepteur",    "sint",
                                        "occaecat",   "cupidatat",    "non",
                                        "proident",   "sunt",         "culpa",
                                        "qui",        "officia",      "deserunt",
                                        "mollit",     "anim",         "id",
                                        "est",        "laborum",      "Gallia",
                                        "omnis",      "divisa",       "partes",
                                        "tres",       "quarum",       "unam",
                                        "incolunt",   "Belgae",       "aliam"};
    auto word = [](std::string& out, Random& random, bool first) {
        std::string w = pick(random, WORDS);
        // Clearing bit 0x20 turns an ASCII small letter into its capital, l (0x6C) into L (0x4C),
        // and leaves the G of Gallia alone. This needs entries that begin with an ASCII letter.
        if (first)
            w[0] = static_cast<char>(w[0] & ~0x20);
        else
            out += ' ';
        out += w;
    };
    // The stop carries the space between sentences, since the first word of a sentence writes
    // none; the comma needs none, as the next word brings its own.
    return makeProse(size, "la", word, ". ", ",");
}

std::string makeJapaneseProse(size_t size) {
    // Common words in kanji, hiragana and katakana; three bytes a character in UTF-8.
    static const char* const WORDS[] = {
        "私は",         "今日",   "学校",   "に行きます", "日本語",     "を勉強",     "しています",
        "東京",         "の天気", "は晴れ", "です",       "ありがとう", "ございます", "コンピューター",
        "ソフトウェア", "文書",   "組版",   "ページ",     "の上",       "で",         "文字",
        "を並べる",     "ことが", "できる", "美しい",     "春の",       "桜が",       "咲いて",
        "いる",         "雨",     "が降る", "山",         "と川",       "新しい",     "本",
        "を読む",       "時間",   "が経つ"};
    // Words are joined without spaces or capitals, so the flag for the first word is ignored.
    auto word = [](std::string& out, Random& random, bool) { out += pick(random, WORDS); };
    return makeProse(size, "ja", word, "。", "、");
}

std::string makeMimeDatabase(size_t size, const std::string& databasePath) {
    // A file that cannot be opened reads as an empty string; the search below then finds no root
    // and the result is empty.
    std::ifstream in(databasePath, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // What stands before the root, such as an XML declaration, is left out because it may not
    // occur inside another element.
    const size_t start = file.find("<mime-info");
    const size_t end = file.rfind("</mime-info>");
    if (start == std::string::npos || end == std::string::npos || end < start) return {};
    // sizeof counts the final NUL, so 13 - 1 = 12 characters are added to take in the end tag:
    // start 100 and end 500 give a length of 412. The view points into file, which must outlive
    // it.
    const std::string_view root(file.data() + start, end + sizeof "</mime-info>" - 1 - start);

    std::string out = DECLARATION;
    out += "<mime-database>\n";
    // Copies whole roots, at least one whatever size is: a root of 3 MB and a size of 16 MB give
    // six, since five make only 15.
    do {
        out += root;
        out += '\n';
    } while (out.size() < size);
    out += "</mime-database>\n";
    return out;
}

}  // namespace pavobench
