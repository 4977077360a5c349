#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QDateTime;
class QImage;
class QPainter;
class QToolBar;
class QToolButton;
class TScope;

// "График износа трубы": how worn the pipe is along its length on a report date, one value per metre
// in bends or in percent of the bends that wear it out, with its page for a PDF file or the printer.
// It reads the open archive and the settings through frmMain, which must exist.
class TfrmRunout : public QDialog {
    Q_OBJECT
public:
    // Computes the wear up to today and shows it; the window then covers the screen.
    explicit TfrmRunout(QWidget* owner = nullptr);
    ~TfrmRunout() override;

    // The histogram of the archive up to the day of date.
    void CalcWear(const QDateTime& date);
    // The curve of both charts from Histogram, with the curve settings as they are now.
    void ShowWearChart();
    // A length tick's label: its metre, the tick truncated toward zero.
    static void LengthAxisLabel(double x, QString& label);
    // The page's chart into picture, showing the metres and the wear range that the window shows.
    void RenderChart(QImage& picture);
    // One line of the page's header in Arial of size points, regular, its top-left corner at
    // (x, 20 × line), drawn opaque; returns the width of the text.
    int DrawText(QPainter& canvas, int size, const QString& text, int line, int x);
    // The wear page of 1060 × 765: title and report date above the chart.
    bool RenderPage(QImage& picture);

    void aPDFExportExecute();
    void aPrintExecute();
    void aSetupShowExecute();
    void aCloseExecute();
    void aSortListShowExecute();

    std::unique_ptr<TScope> Scope;
    std::unique_ptr<TScope> PageScope;
    // Bend counts per 0.1 m of pipe, as the archive's wear histogram gives them.
    std::vector<int32_t> Histogram;
    // The report day as short date text, printed on the page.
    QString ReportDate;

    QToolBar* ToolBar;
    QToolButton* tbtnShowSortArray;
    QAction* aPDFExport;
    QAction* aPrint;
    QAction* aSetupShow;
    QAction* aClose;
    QAction* aSortListShow;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QAction* NewAction(const char* name, const QString& caption, void (TfrmRunout::*handler)());
    void BuildToolBar();
    void SetUpScope(TScope& scope) const;
    QString Title() const;
    void FormCreate();
    void FormResize();
    void FormDestroy();
    void FitFrameToScreen();

    bool FrameFitted = false;
};
