/*
 * Turns the engine's items-file load into what the GUI needs: a catalogue of the built-in and good
 * file items, and a Japanese message listing the file's problems. Each fault maps to a short
 * sentence. Some sentences quote the problem's detail text, and some insert a limit from the
 * settings or engine constants.
 */
#include "ui/own_items.h"

#include "engine/directives.h"
#include "settings/limits.h"

namespace varnok::ui {
namespace {

// Caps the problems written out one by one; the rest are summed in a single count line.
constexpr std::size_t kProblemsShown = 10;

// Wraps the text in Japanese corner brackets, the quoting used in every message below.
std::string Quoted(const std::string& text) { return "「" + text + "」"; }

}  // namespace

// Each case returns a whole sentence. d is the text quoted for faults that name something, and a
// directive's letter is shown with its leading *.
std::string DescribeProblemInJapanese(const ItemsProblem& problem) {
    const std::string& d = problem.detail;
    switch (problem.fault) {
        case ItemsFault::Missing: return "ファイルがありません。";
        case ItemsFault::NotAFile: return "通常のファイルではありません。";
        case ItemsFault::TooLarge: return "ファイルが" + SizeText(kMaxItemsFileBytes, "") + "を超えています。";
        case ItemsFault::Unreadable: return "ファイルを読み込めません。";
        case ItemsFault::NotUtf8: return "UTF-8の文字ではありません（UTF-8で保存してください）。";
        case ItemsFault::NotKeyValue: return "「キー = 値」の行ではありません。";
        case ItemsFault::UnknownKey: return "不明なキー" + Quoted(d) + "です。";
        case ItemsFault::UnclosedQuote: return "引用符（\"）が閉じていません。";
        case ItemsFault::BadEscape: return "引用符の中では \\\" と \\\\ だけが使えます。";
        case ItemsFault::OutsideItem: return Quoted(d) + "が最初のitemより前にあります。";
        case ItemsFault::NoCommandYet: return Quoted(d) + "がcommandより前にあります。";
        case ItemsFault::NameEmpty: return "項目名がありません。";
        case ItemsFault::NameTooLong:
            return "項目名が長すぎます（" + std::to_string(kMaxValueCharacters) + "文字まで）。";
        case ItemsFault::NameControl: return "項目名に制御文字があります。";
        case ItemsFault::ClearsLogValue: return "clears-logはyesかnoです。";
        case ItemsFault::Repeated: return Quoted(d) + "が二つあります。";
        case ItemsFault::CommandEmpty: return "コマンドが空です。";
        case ItemsFault::CommandTooLong:
            return "コマンドが長すぎます（" + std::to_string(kMaxCommandTextBytes) + "バイトまで）。";
        case ItemsFault::CommandControl: return "コマンドに制御文字があります。";
        case ItemsFault::CommandCodePage: return "コマンドに使えない文字があります。";
        case ItemsFault::DirectiveMissing: return "*の後に指示の文字がありません。";
        case ItemsFault::DirectiveUnknown: return "不明な指示" + Quoted("*" + d) + "です。";
        case ItemsFault::DirectiveTakesNoText: return Quoted("*" + d) + "の後には何も書けません。";
        case ItemsFault::DirectiveValueCount: {
            // The expected count comes from the directive table, and an unknown letter shows "?"
            // instead of failing. E.g. a directive needing 2 values with found = 1 reads
            // "…には%sが2個必要です（1個あります）。".
            const Directive* directive = FindDirective(d);
            const std::string wanted = directive ? std::to_string(directive->values) : "?";
            return Quoted("*" + d) + "には%sが" + wanted + "個必要です（" + std::to_string(problem.found) +
                   "個あります）。";
        }
        case ItemsFault::TimeoutMissing: return "timeoutがありません。";
        case ItemsFault::TimeoutNotNumber: return "timeoutが数字ではありません。";
        case ItemsFault::TimeoutOutOfRange: return "timeoutが範囲外です。";
        case ItemsFault::ExpectTooLong:
            return "期待する応答が長すぎます（" + std::to_string(kMaxCommandTextBytes) + "バイトまで）。";
        case ItemsFault::ExpectControl: return "期待する応答に制御文字があります。";
        case ItemsFault::ExpectCodePage: return "期待する応答に使えない文字があります。";
        case ItemsFault::ExpectOnSilentStep: return Quoted("*" + d) + "は何も送らないのでexpectは書けません。";
        case ItemsFault::ItemWithoutSteps: return "項目にcommandがありません。";
        case ItemsFault::LimitsItem: return "limitsには組み込み項目の番号（0-17）を書いてください。";
        case ItemsFault::NoMeasureYet: return Quoted(d) + "の前にmeasureがありません。";
        case ItemsFault::MeasureName: return "測定値の名前は英数字と_で書いてください：" + Quoted(d);
        case ItemsFault::MeasureRepeated: return "同じ項目に測定値" + Quoted(d) + "が二つあります。";
        case ItemsFault::MeasureUnknown: return "組み込み項目に測定値" + Quoted(d) + "はありません。";
        case ItemsFault::MeasureWithoutRead: return "測定値" + Quoted(d) + "にreadがありません。";
        case ItemsFault::ReadNotHere: return Quoted(d) + "は項目自身の測定値にだけ書けます。";
        case ItemsFault::PatternBad: return "readのパターンに誤りがあります。";
        case ItemsFault::UnitBad: return "単位は16文字以内で、制御文字は使えません。";
        case ItemsFault::LimitNotNumber: return "数値ではありません：" + Quoted(d);
        case ItemsFault::LimitsConflict: return "測定値の範囲に誤りがあります。";
    }
    // Reached only for a fault value outside every listed case.
    return "誤りがあります。";
}

OwnItemsLoad LoadOwnItems(const std::string& path) {
    OwnItemsLoad load;
    // An empty path gives a default OwnItemsLoad with no message.
    if (path.empty()) return load;
    ItemsFile file = LoadTestItemsFile(path);
    // There is no message when there are no problems or when OnlyMissing holds. Otherwise the
    // message starts with a heading and the file's path.
    if (!file.problems.empty() && !file.OnlyMissing()) {
        load.message = "試験項目ファイルに誤りがあります。正しい項目だけを使います。\n" + path + "\n";
        for (std::size_t i = 0; i < file.problems.size() && i < kProblemsShown; ++i) {
            const ItemsProblem& problem = file.problems[i];
            // A line of 0 means the problem has no place in the file, so the sentence gets no line
            // prefix.
            if (problem.line > 0) load.message += std::to_string(problem.line) + "行目: ";
            load.message += DescribeProblemInJapanese(problem) + "\n";
        }
        // E.g. 13 problems: ten listed lines, then "ほか3件".
        if (file.problems.size() > kProblemsShown)
            load.message += "ほか" + std::to_string(file.problems.size() - kProblemsShown) + "件\n";
    }
    // The catalogue is built even when there are problems, so the good items stay usable.
    // file.items and file.limits are moved out and not used afterwards.
    load.catalogue = TestCatalogue(std::move(file.items), std::move(file.limits));
    return load;
}

}  // namespace varnok::ui
