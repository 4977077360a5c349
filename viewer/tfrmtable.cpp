#include "tfrmtable.h"

#include "captionbutton.h"
#include "commondialogs.h"
#include "cp1251.h"
#include "messagebox.h"
#include "progress.h"
#include "safesavefile.h"
#include "tablechannelsmodel.h"
#include "tvrkfile.h"
#include "vrkerror.h"
#include "vrknumbers.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace {

const QString CsvFilter = QStringLiteral("Файлы Excel(*.csv)|*.csv|Все файлы(*.*)|*.*");
const QString CsvProgressText = QStringLiteral("Сохранение...");

// Fault codes that channels of type 1 carry in place of a value. The channel with id 12 codes them
// far below any value; the others use the small negatives.
constexpr int32_t FaultChannelType = 1;
constexpr int32_t FarCodesChannelId = 12;
struct FaultWord {
    bool FarCodes;
    int32_t Value;
    const char16_t* Text;
};
constexpr std::array<FaultWord, 6> FaultWords{{{true, -32703, u"Обрыв"},
                                               {true, -32702, u"КЗ"},
                                               {true, -32701, u"Нет данных"},
                                               {false, -3, u"Обрыв"},
                                               {false, -2, u"КЗ"},
                                               {false, -1, u"Нет данных"}}};

// The word of a fault code, or -1 for a value.
int faultWordIndex(int32_t type, int32_t id, int32_t value) {
    if (type != FaultChannelType) return -1;
    const bool farCodes = id == FarCodesChannelId;
    for (size_t i = 0; i < FaultWords.size(); ++i)
        if (FaultWords[i].FarCodes == farCodes && FaultWords[i].Value == value) return int(i);
    return -1;
}

// A scale of 0 would divide by zero; such a channel shows its raw values.
int32_t usableScale(int32_t scale) {
    return scale == 0 ? 1 : scale;
}

// Room for "%.5f" of any int32 divided by any non-zero int32: sign, ten digits, comma, five decimals.
constexpr int NumberTextMax = 32;
constexpr int64_t FiveDecimals = 100000;

int fixedTextOfHundredThousandths(int64_t units, char* out) {
    char* p = out;
    uint64_t magnitude = units < 0 ? uint64_t(-units) : uint64_t(units);
    if (units < 0) *p++ = '-';
    p = std::to_chars(p, out + NumberTextMax, magnitude / FiveDecimals).ptr;
    *p++ = ',';
    uint64_t fraction = magnitude % FiveDecimals;
    for (int i = 4; i >= 0; --i) {
        p[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return int(p + 5 - out);
}

// "%.5f" of value / scale with a decimal comma: the double's exact value rounded to five decimals,
// halves away from zero. A scale that divides 100 000 (every scale the recorders write) gives the
// decimals exactly in integers, the same digits as the rounded double; any other goes through the
// double.
int fixedText(int32_t value, int32_t scale, char* out) {
    if (scale > 0 && FiveDecimals % scale == 0)
        return fixedTextOfHundredThousandths(int64_t(value) * (FiveDecimals / scale), out);
    const QByteArray text = QByteArray::number(double(value) / double(scale), 'f', 5);
    char* end = std::copy(text.begin(), text.begin() + std::min<qsizetype>(text.size(), NumberTextMax), out);
    std::replace(out, end, '.', ',');
    return int(end - out);
}

// The rule of TrimNumberText on a fixed text, which always has its comma: trailing zeros, then the
// comma, go.
int trimmedLength(const char* text, int length) {
    while (length > 0 && text[length - 1] == '0')
        --length;
    if (length > 0 && text[length - 1] == ',') --length;
    return length;
}

// One channel as the CSV writer walks it.
struct CsvColumn {
    const int32_t* Samples;
    size_t Count;
    int32_t Scale;
    int32_t Type;
    int32_t Id;
};

// The longest time field, "255:255:255" with its quotes and semicolon, and the longest cell field.
constexpr qsizetype TimeFieldMax = 11 + 3;
constexpr qsizetype CellFieldMax = NumberTextMax + 3;

char* writeTimePart(char* p, unsigned value) {
    if (value >= 100) return std::to_chars(p, p + 3, value).ptr;
    p[0] = char('0' + value / 10);
    p[1] = char('0' + value % 10);
    return p + 2;
}

char* writeTime(char* p, const stcVRKTIME& time) {
    p = writeTimePart(p, time.Hour);
    *p++ = ':';
    p = writeTimePart(p, time.Minute);
    *p++ = ':';
    return writeTimePart(p, time.Second);
}

// The value of a scale of 1, 10 or 100 with its decimals already trimmed; the scale a constant, so that
// the division is a multiplication.
template <uint32_t Scale, int Decimals> char* writeScaled(char* p, int32_t value) {
    if (value < 0) *p++ = '-';
    const uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    p = std::to_chars(p, p + 10, magnitude / Scale).ptr;
    uint32_t fraction = magnitude % Scale;
    if (fraction == 0) return p;
    *p++ = ',';
    int digits = Decimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    for (int i = digits - 1; i >= 0; --i) {
        p[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return p + digits;
}

// The text FormatCell gives a number, written straight into the line.
char* writeNumber(char* p, int32_t value, int32_t scale) {
    switch (scale) {
    case 1:
        return std::to_chars(p, p + 11, value).ptr;
    case 10:
        return writeScaled<10, 1>(p, value);
    case 100:
        return writeScaled<100, 2>(p, value);
    default:
        return p + trimmedLength(p, fixedText(value, scale, p));
    }
}

// A cell past the channel's last sample stays empty.
char* writeCell(char* p, const CsvColumn& column, size_t k,
                const std::array<QByteArray, FaultWords.size()>& words) {
    if (k >= column.Count) return p;
    const int32_t value = column.Samples[k];
    const int word = faultWordIndex(column.Type, column.Id, value);
    if (word >= 0) {
        const QByteArray& text = words[size_t(word)];
        return std::copy(text.begin(), text.end(), p);
    }
    return writeNumber(p, value, column.Scale);
}

// The text goes to the file in blocks of this size as it is made, so that a day of samples needs no
// more memory than one block.
constexpr qsizetype CsvBlockSize = 1024 * 1024;

// A block of the file's text, written out whenever the next line might not fit.
class CsvBlock {
public:
    CsvBlock(QIODevice& device, qsizetype lineMax) : Device(device), LineMax(lineMax) {
        Buffer.resize(CsvBlockSize + lineMax);
    }

    // Room for one line of at most lineMax bytes.
    char* LineStart() {
        if (Buffer.size() - Used < LineMax) Flush();
        return Buffer.data() + Used;
    }
    void LineEnd(const char* end) { Used = end - Buffer.constData(); }
    // A text of any length, such as the header line.
    void Append(const QByteArray& text) {
        Flush();
        if (!Failed) Failed = Device.write(text) != text.size();
    }
    bool Good() const { return !Failed; }
    // False once the device has refused any text.
    bool Flush() {
        if (Used > 0 && !Failed) Failed = Device.write(Buffer.constData(), Used) != Used;
        Used = 0;
        return !Failed;
    }

private:
    QIODevice& Device;
    qsizetype LineMax;
    QByteArray Buffer;
    qsizetype Used = 0;
    bool Failed = false;
};

QByteArray quoted(const QString& text) {
    return '"' + Cp1251::fromUnicode(text) + '"';
}

} // namespace

TfrmTable::TfrmTable(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    aCSVExport = new QAction(QStringLiteral("Экспорт в *.csv"), this);
    aCSVExport->setObjectName(QStringLiteral("aCSVExport"));
    const QString hint = QStringLiteral("Сохранить в формате совместимом с MS EX\u0421EL (*.csv)");
    aCSVExport->setToolTip(hint);
    aCSVExport->setStatusTip(hint);
    connect(aCSVExport, &QAction::triggered, this,
            [this] { RunShowingErrors([this] { aCSVExportExecute(); }); });

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(25);
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbtnPDFExport = AddCaptionButton(ToolBar, "tbtnPDFExport", aCSVExport, 87, 21);
    ToolBar->addSeparator();
    layout->addWidget(ToolBar);

    lvTableChannels = new QTableView(this);
    lvTableChannels->setObjectName(QStringLiteral("lvTableChannels"));
    lvTableChannels->setFrameShape(QFrame::NoFrame);
    lvTableChannels->setShowGrid(true);
    lvTableChannels->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTableChannels->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTableChannels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTableChannels->setWordWrap(false);
    lvTableChannels->setCornerButtonEnabled(false);
    lvTableChannels->setMouseTracking(true);
    // Every row has the height of one text line, so that the view never measures rows and a day of
    // samples scrolls as fast as a few.
    QHeaderView* rows = lvTableChannels->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(lvTableChannels->fontMetrics().height() + 4);
    lvTableChannels->horizontalHeader()->setHighlightSections(false);
    // The selected row stays marked while the focus is elsewhere, e.g. on the tool bar.
    QPalette palette = lvTableChannels->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    lvTableChannels->setPalette(palette);
    Model = new TableChannelsModel(this);
    lvTableChannels->setModel(Model);
    layout->addWidget(lvTableChannels, 1);
}

void TfrmTable::SetFile(TVrkFile* file) {
    File = file;
    if (!file) return;
    Model->Reset();
    // A column is never narrower than its caption, so that names and units read whole.
    QHeaderView* header = lvTableChannels->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, std::max(header->defaultSectionSize(), header->sectionSizeHint(i)));
}

QString TfrmTable::FormatCell(int c, int r) const {
    const TVrkChannel* channel = File && c >= 0 ? File->GetChannel(c) : nullptr;
    if (!channel) return QStringLiteral("???");
    if (r < 0 || size_t(r) >= channel->Samples.size()) return QString();
    const int32_t value = channel->Samples[size_t(r)];
    const int word = faultWordIndex(channel->Type, channel->Id, value);
    if (word >= 0) return QString::fromUtf16(FaultWords[size_t(word)].Text);
    char text[NumberTextMax];
    return TrimNumberText(QString::fromLatin1(text, fixedText(value, usableScale(channel->Scale), text)));
}

void TfrmTable::aCSVExportExecute() {
    if (!File) return;
    const QString path = CommonDialogs::SaveFile(this, QString(), CsvFilter, QStringLiteral("*.csv"));
    if (path.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(path);
    // The new text goes to a file beside the target, which replaces it only once complete.
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw VrkError(QStringLiteral("Не удаётся создать файл \"%1\".").arg(shown));
    const bool written = WriteCsv(file);
    Progress::Hide();
    if (!written || !file.Commit())
        throw VrkError(QStringLiteral("Не удаётся записать файл \"%1\".").arg(shown));
}

bool TfrmTable::WriteCsv(QIODevice& device) const {
    std::array<QByteArray, FaultWords.size()> words;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = Cp1251::fromUnicode(QStringView(FaultWords[i].Text));
    std::vector<CsvColumn> columns;
    QByteArray header = quoted(QStringLiteral("Время,с")) + ';';
    for (const auto& channel : File->Channels) {
        columns.push_back({channel->Samples.data(), channel->Samples.size(), usableScale(channel->Scale),
                           channel->Type, channel->Id});
        if (columns.size() > 1) header += ';';
        header += quoted(channel->Name);
    }
    header += "\r\n";

    CsvBlock block(device, TimeFieldMax + qsizetype(columns.size()) * CellFieldMax + 2);
    block.Append(header);
    const int count = File->SampleCount();
    for (int k = 0; k < count && block.Good(); ++k) {
        char* p = block.LineStart();
        *p++ = '"';
        p = writeTime(p, File->Times[size_t(k)]);
        *p++ = '"';
        *p++ = ';';
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) *p++ = ';';
            *p++ = '"';
            p = writeCell(p, columns[c], size_t(k), words);
            *p++ = '"';
        }
        *p++ = '\r';
        *p++ = '\n';
        block.LineEnd(p);
        Progress::Show(CsvProgressText, 0, count, k);
    }
    return block.Flush();
}
