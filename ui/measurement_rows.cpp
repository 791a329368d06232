#include "ui/measurement_rows.h"

#include <cstdio>
#include <variant>

#include "platform/text_bytes.h"
#include "ui/input_text.h"

namespace varnok::ui {
namespace {

// A cell is one line: a TAB would start the next column and a line break the next row of the
// spreadsheet, and a NUL would end the text on Windows. Every control character becomes a space.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (platform::IsControlByte(static_cast<unsigned char>(c))) c = ' ';
    }
    return text;
}

// The verdict as the window says it; the results file keeps the English word (VerdictWord).
const char* VerdictText(MeasurementVerdict verdict) {
    switch (verdict) {
        case MeasurementVerdict::Pass: return "合格";
        case MeasurementVerdict::Fail: return "範囲外";
        case MeasurementVerdict::None: return "範囲なし";
        case MeasurementVerdict::NoValue: return "値なし";
    }
    return "";
}

// Local time as a spreadsheet reads a date and time: "2026-12-18 00:41:07".
std::string TimeText(const platform::LocalDateTime& t) {
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// The value alone: a number as it reads exactly, a text as the module sent it (the system code
// page, decoded), "" for none.
std::string ValueCell(const Measurement& measurement) {
    if (const double* number = std::get_if<double>(&measurement.value)) return NumberText(*number);
    if (const std::string* text = std::get_if<std::string>(&measurement.value)) return DisplayText(*text);
    return "";
}

}  // namespace

std::vector<MeasurementRow> RowsOfRun(std::string_view itemName, const platform::LocalDateTime& endedAt,
                                      const std::vector<Measurement>& measurements) {
    std::vector<MeasurementRow> rows;
    rows.reserve(measurements.size());
    const std::string time = TimeText(endedAt);
    for (const Measurement& m : measurements) {
        rows.push_back(MeasurementRow{time,
                                      OneLine(std::string(itemName)),
                                      OneLine(m.name),
                                      OneLine(ValueCell(m)),
                                      OneLine(m.unit),
                                      OneLine(LimitsText(m.limits, "")),
                                      VerdictText(m.verdict)});
    }
    return rows;
}

std::string TabSeparated(const std::vector<MeasurementRow>& rows) {
    std::string text;
    auto line = [&text](const auto& cells) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (column > 0) text += '\t';
            text += cells[column];
        }
        text += '\n';
    };
    line(kMeasurementColumns);
    for (const MeasurementRow& row : rows) line(row);
    return text;
}

std::string ShownValue(const Measurement& measurement) {
    if (!measurement.HasValue()) return "";
    const std::string value = OneLine(ValueCell(measurement));
    return measurement.unit.empty() ? value : value + " " + OneLine(measurement.unit);
}

}  // namespace varnok::ui
