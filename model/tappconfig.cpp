/*
 * Reads and writes every user setting as integer text in the Config section of the settings file,
 * with per-slot values under numbered keys. The constructor sets the compiled defaults and then
 * calls Load, which replaces only those values whose key is present and parses. The destructor
 * calls Save, which writes every value back. Numbers are parsed here as decimal or 0x hexadecimal,
 * and flags are stored as integers where any nonzero value is true. A file-wide pointer lets one
 * instance be installed for the rest of the model.
 */
#include "tappconfig.h"

#include "cp1251.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Every key is read from and written to this one section.
const QString Section = QStringLiteral("Config");

// Indexed by slot; these are also the values Load keeps for a slot whose key is missing or
// unreadable.
constexpr std::array<int32_t, TAppConfig::ChannelSlots> DefaultChannelColors = {
    0x000080, 0x008000, 0x800000, 0x008080, 0x808000, 0x800080, 0x0000FF, 0x00FF00,
    0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x000080, 0x008000, 0x800000, 0x008080,
    0x808000, 0x800080, 0x0000FF, 0x00FF00, 0x008080, 0x808000};

// A longer stored title is cut to this many characters before it is converted in Load.
constexpr qsizetype MaxTitleLength = 2047;

// Not owned; set by InstallAppConfig and cleared by the destructor of the installed instance.
const TAppConfig* installed = nullptr;

// A decimal integer, or a hexadecimal one written with the prefix 0x; anything else is none.
bool parseInteger(const QString& text, int32_t& out) {
    // Examples: "0xFF0000" gives 16711680 and "-12" gives -12; "12a" and " 12" give none, because
    // the whole remainder must convert.
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('-') || digits.front() == QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    bool ok = false;
    // Hex values above 0x7FFFFFFF wrap to negative, so "0xFFFFFFFF" gives -1; a leading minus then
    // negates modulo 2^32, so "-0x1" also gives -1.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        // A second sign after the prefix is refused, so "0x-1" gives none.
        if (digits.isEmpty() || digits.front() == QLatin1Char('-') || digits.front() == QLatin1Char('+'))
            return false;
        const qulonglong value = digits.toULongLong(&ok, 16);
        if (!ok || value > 0xFFFFFFFFull) return false;
        const int32_t wrapped = int32_t(uint32_t(value));
        out = negative ? int32_t(0u - uint32_t(wrapped)) : wrapped;
        return true;
    }
    // The digit check refuses a second sign or a leading space; the range check refuses values
    // that fit only in 64 bits, such as 2147483648, while -2147483648 still fits.
    if (digits.isEmpty() || !digits.front().isDigit()) return false;
    const qlonglong value = digits.toLongLong(&ok, 10);
    if (!ok) return false;
    const qlonglong signedValue = negative ? -value : value;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    out = int32_t(signedValue);
    return true;
}

// A missing key or unparsable text gives the default; Load passes each field's current value as
// that default, so a bad entry leaves the field unchanged.
int32_t readInteger(const IniFile& ini, const QString& key, int32_t defaultValue) {
    const std::optional<QString> text = ini.value(Section, key);
    int32_t value;
    return text && parseInteger(*text, value) ? value : defaultValue;
}

// Any nonzero integer is true; text that is not an integer keeps the default.
bool readFlag(const IniFile& ini, const QString& key, bool defaultValue) {
    return readInteger(ini, key, defaultValue ? 1 : 0) != 0;
}

void writeInteger(IniFile& ini, const QString& key, int32_t value) {
    ini.setValue(Section, key, QString::number(value));
}

void writeFlag(IniFile& ini, const QString& key, bool value) {
    writeInteger(ini, key, value ? 1 : 0);
}

// Slot keys are the name followed by the slot number counted from 0, such as ColorsChannel0 up to
// ColorsChannel21.
QString indexed(const char* key, int i) {
    return QLatin1String(key) + QString::number(i);
}

} // namespace

// For an executable named "vrk.bin" this gives "vrk.ini" in the same folder. A name with no dot,
// or whose only dot is its first character, keeps the whole name before ".ini".
QString TAppConfig::DefaultIniPath() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString name = exe.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return exe.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

TAppConfig::TAppConfig() : TAppConfig(DefaultIniPath()) {}

TAppConfig::TAppConfig(const QString& iniPath)
    : ColorsChannel(DefaultChannelColors), RunoutReportTitle(Cp1251::fromUnicode(u"График износа трубы")),
      Path(iniPath) {
    VisibleChannel.fill(true);
    // Load must come after the defaults set above, because it falls back to each field's current
    // value.
    Load();
}

TAppConfig::~TAppConfig() {
    // When this is the installed instance, the pointer is cleared, so InstalledAppConfig gives
    // null rather than a destroyed object.
    if (installed == this) installed = nullptr;
    // A settings file that cannot be written must not stop the program's shutdown; the previous
    // file stays as it was.
    Save();
}

void TAppConfig::Load() {
    const IniFile ini(Path);
    VeiwScopeColor = readInteger(ini, QStringLiteral("VeiwScopeColor"), VeiwScopeColor);
    VeiwDataColor = readInteger(ini, QStringLiteral("VeiwDataColor"), VeiwDataColor);
    VeiwGridColor = readInteger(ini, QStringLiteral("VeiwGridColor"), VeiwGridColor);
    VeiwZeroColor = readInteger(ini, QStringLiteral("VeiwZeroColor"), VeiwZeroColor);
    VeiwAxisColor = readInteger(ini, QStringLiteral("VeiwAxisColor"), VeiwAxisColor);
    ReportScopeColor = readInteger(ini, QStringLiteral("ReportScopeColor"), ReportScopeColor);
    ReportDataColor = readInteger(ini, QStringLiteral("ReportDataColor"), ReportDataColor);
    ReportGridColor = readInteger(ini, QStringLiteral("ReportGridColor"), ReportGridColor);
    ReportZeroColor = readInteger(ini, QStringLiteral("ReportZeroColor"), ReportZeroColor);
    ReportAxisColor = readInteger(ini, QStringLiteral("ReportAxisColor"), ReportAxisColor);
    RunoutColor = readInteger(ini, QStringLiteral("RunoutColor"), RunoutColor);
    for (int i = 0; i < ChannelSlots; ++i) {
        ColorsChannel[i] = readInteger(ini, indexed("ColorsChannel", i), ColorsChannel[i]);
        VisibleChannel[i] = readFlag(ini, indexed("VisibleChannel", i), VisibleChannel[i]);
    }
    // The title is stored as text in the file and as CP1251 bytes in memory. It changes only when
    // the key exists, even if that key is empty.
    if (const std::optional<QString> title = ini.value(Section, QStringLiteral("RunoutReportTitle")))
        RunoutReportTitle = Cp1251::fromUnicode(title->left(MaxTitleLength));
    RunoutUnit = readInteger(ini, QStringLiteral("RunoutUnit"), RunoutUnit);
    RunoutMul = readInteger(ini, QStringLiteral("RunoutMul"), RunoutMul);
    RunoutLineType = readInteger(ini, QStringLiteral("RunoutLineType"), RunoutLineType);
    bRunoutPointShow = readFlag(ini, QStringLiteral("bRunoutPointShow"), bRunoutPointShow);
    bShowTubeNameInRunoutReport =
        readFlag(ini, QStringLiteral("bShowTubeNameInRunoutReport"), bShowTubeNameInRunoutReport);
    bShowStartDialog = readFlag(ini, QStringLiteral("bShowStartDialog"), bShowStartDialog);
}

bool TAppConfig::Save() const {
    IniFile ini(Path);
    writeInteger(ini, QStringLiteral("VeiwScopeColor"), VeiwScopeColor);
    writeInteger(ini, QStringLiteral("VeiwDataColor"), VeiwDataColor);
    writeInteger(ini, QStringLiteral("VeiwGridColor"), VeiwGridColor);
    writeInteger(ini, QStringLiteral("VeiwZeroColor"), VeiwZeroColor);
    writeInteger(ini, QStringLiteral("VeiwAxisColor"), VeiwAxisColor);
    writeInteger(ini, QStringLiteral("ReportScopeColor"), ReportScopeColor);
    writeInteger(ini, QStringLiteral("ReportDataColor"), ReportDataColor);
    writeInteger(ini, QStringLiteral("ReportGridColor"), ReportGridColor);
    writeInteger(ini, QStringLiteral("ReportZeroColor"), ReportZeroColor);
    writeInteger(ini, QStringLiteral("ReportAxisColor"), ReportAxisColor);
    writeInteger(ini, QStringLiteral("RunoutColor"), RunoutColor);
    for (int i = 0; i < ChannelSlots; ++i) {
        writeInteger(ini, indexed("ColorsChannel", i), ColorsChannel[i]);
        writeFlag(ini, indexed("VisibleChannel", i), VisibleChannel[i]);
    }
    // Converts the in-memory CP1251 bytes back to text, the reverse of Load.
    ini.setValue(Section, QStringLiteral("RunoutReportTitle"), Cp1251::toUnicode(RunoutReportTitle));
    writeInteger(ini, QStringLiteral("RunoutUnit"), RunoutUnit);
    writeInteger(ini, QStringLiteral("RunoutMul"), RunoutMul);
    writeInteger(ini, QStringLiteral("RunoutLineType"), RunoutLineType);
    writeFlag(ini, QStringLiteral("bRunoutPointShow"), bRunoutPointShow);
    writeFlag(ini, QStringLiteral("bShowTubeNameInRunoutReport"), bShowTubeNameInRunoutReport);
    writeFlag(ini, QStringLiteral("bShowStartDialog"), bShowStartDialog);
    return ini.save();
}

// Stores the pointer without taking ownership; the caller keeps the object alive while it is
// installed.
void InstallAppConfig(const TAppConfig* config) {
    installed = config;
}

const TAppConfig* InstalledAppConfig() {
    return installed;
}
