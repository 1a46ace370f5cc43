#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The export option: the value that the export pop-up sets. It picks the
// output's container (by its extension) and ffmpeg's codec arguments. Every
// value is an option: one without a row of its own takes the .mov row, and
// 30 to 33 take the .m4v row.
enum ExportOption : std::int64_t {
    ExportOptionMov = 0,
    ExportOptionAvi = 1,
    ExportOptionMp4 = 2,
    ExportOptionFlv = 3,
    ExportOptionMkv = 4,
    ExportOptionM4v = 5,
    ExportOptionMpg = 6,
    ExportOptionWmv = 7,
    ExportOptionWebm = 8,
    // Further values that write .m4v with the .m4v row's arguments.
    ExportOptionM4vFirstAlias = 30,
    ExportOptionM4vLastAlias = 33,
};

namespace ExportOptions {

// One option: its value, its output's extension (without a full stop), its
// title in the export pop-up (untranslated, in the pop-up's translation
// context "ExportOptionButton") and ffmpeg's container and codec arguments,
// one process argument per element.
struct Row
{
    ExportOption option;
    QString extension;
    const char *label;
    QStringList arguments;
};

// The nine options, in the order the export pop-up lists them.
const QList<Row> &rows();

// The row that an option value takes.
const Row &rowForOption(std::int64_t option);

} // namespace ExportOptions
