/*
 * Presents the table frame's recording to a Qt view as a flat table. Column 0 holds the sample
 * times, and column c + 1 holds channel c as the frame formats it. Reset takes a snapshot of the
 * row count and the header captions inside a model reset, so it is called after the frame's File
 * changes. data reads the frame's present File on every call and checks each row against its
 * sample count, so a stale Rows gives empty cells rather than reads past the samples.
 */
#include "tablechannelsmodel.h"

#include "tfrmtable.h"
#include "tvrkfile.h"
#include "vrkdatetime.h"

namespace {

// The time column reads from the left, the values from the right, as in the header.
QVariant alignmentOf(int column) {
    // Both flags are combined into one Qt::Alignment inside the QVariant.
    return QVariant::fromValue(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                           : Qt::AlignRight | Qt::AlignVCenter);
}

// Blanks and control characters at both ends, as the unit texts of the recorders carry them.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    // Every code up to 32, the space, counts as blank, so tabs, line breaks and NULs are cut as
    // well.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString captionOf(const TVrkChannel& channel) {
    const QString unit = trimBlanks(channel.Unit);
    // A unit that is all blanks leaves just the name, with no trailing comma. Otherwise name and
    // unit are joined by a comma with no space, so a unit " kV " becomes ",kV" after the name.
    return unit.isEmpty() ? channel.Name : channel.Name + QLatin1Char(',') + unit;
}

} // namespace

TableChannelsModel::TableChannelsModel(TfrmTable* frame) : QAbstractTableModel(frame), Frame(frame) {}

void TableChannelsModel::Reset() {
    // The reset brackets make attached views drop their cached rows and headers; views would keep
    // stale counts if Rows and Captions changed outside them.
    beginResetModel();
    // The time caption is always present, so a frame without a file still has one column and no
    // rows.
    Captions = QStringList{QStringLiteral("Время")};
    Rows = 0;
    if (TVrkFile* file = Frame->File) {
        for (const auto& channel : file->Channels)
            Captions.append(captionOf(*channel));
        Rows = file->SampleCount();
    }
    endResetModel();
}

int TableChannelsModel::rowCount(const QModelIndex& parent) const {
    // Flat table: any valid parent has no rows, and likewise no columns below.
    return parent.isValid() ? 0 : Rows;
}

int TableChannelsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Captions.size());
}

QVariant TableChannelsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    // Alignment is answered before the file check, so it holds even for rows past the file.
    if (role == Qt::TextAlignmentRole) return alignmentOf(index.column());
    if (role != Qt::DisplayRole) return QVariant();
    TVrkFile* file = Frame->File;
    const int row = index.row();
    // Returns an empty cell when there is no file or the row lies beyond the present sample count.
    if (!file || row >= file->SampleCount()) return QVariant();
    if (index.column() == 0) return QString::fromLatin1(TimeToText(file->SampleTime(row)));
    // Channel columns sit one past the time column, so view column 3 shows channel 2.
    return Frame->FormatCell(index.column() - 1, row);
}

QVariant TableChannelsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers exist; the model gives rows no header.
    if (orientation != Qt::Horizontal || section < 0 || section >= Captions.size()) return QVariant();
    if (role == Qt::DisplayRole) return Captions[section];
    if (role == Qt::TextAlignmentRole) return alignmentOf(section);
    return QVariant();
}

Qt::ItemFlags TableChannelsModel::flags(const QModelIndex& index) const {
    // Cells can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
