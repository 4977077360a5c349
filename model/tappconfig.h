#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Every user setting: the colours of the view, report and wear charts, a colour and a visibility
// flag per channel slot, the wear chart's settings and the start dialog flag. Read from the settings
// file when constructed, written back when destroyed. Colours are 0x00BBGGRR values.
class TAppConfig {
public:
    // The settings file beside the executable: its path with the extension replaced by ".ini".
    TAppConfig();
    explicit TAppConfig(const QString& iniPath);
    ~TAppConfig();
    TAppConfig(const TAppConfig&) = delete;
    TAppConfig& operator=(const TAppConfig&) = delete;

    // Writes every setting; false when the file could not be written, which leaves it as it was.
    bool Save() const;
    const QString& IniPath() const { return Path; }

    static QString DefaultIniPath();

    static constexpr int ChannelSlots = 22;

    int32_t VeiwScopeColor = 0xFFFFFF;
    int32_t VeiwDataColor = 0xFFFFFF;
    int32_t VeiwGridColor = 0xC0C0C0;
    int32_t VeiwZeroColor = 0xC0C0C0;
    int32_t VeiwAxisColor = 0x000000;
    int32_t ReportScopeColor = 0xFFFFFF;
    int32_t ReportDataColor = 0xFFFFFF;
    int32_t ReportGridColor = 0xC0C0C0;
    int32_t ReportZeroColor = 0xC0C0C0;
    int32_t ReportAxisColor = 0x000000;
    int32_t RunoutColor = 0xFF0000;
    std::array<int32_t, ChannelSlots> ColorsChannel;
    std::array<bool, ChannelSlots> VisibleChannel;
    QByteArray RunoutReportTitle;
    int32_t RunoutUnit = 100;
    int32_t RunoutMul = 1;
    bool bRunoutPointShow = false;
    int32_t RunoutLineType = 1;
    bool bShowTubeNameInRunoutReport = false;
    bool bShowStartDialog = true;

private:
    void Load();

    QString Path;
};

// The settings of the running program, for the parts of the model that read them (the wear
// histogram). The main window installs its own at start-up; null until then.
void InstallAppConfig(const TAppConfig* config);
const TAppConfig* InstalledAppConfig();
