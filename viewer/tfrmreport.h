#pragma once

#include "pagesheets.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QImage;
class QLabel;
class QPainter;
class QScrollArea;
class QToolBar;
class QToolButton;
class TScope;
class TVrkFile;
class TVrkReportPage;

// The "Отчет" tab of a recording's view: the recording's report pages one at a time, each a stored
// chart view applied to an off-screen chart of the whole recording under a header of the recording's
// fields; deleting pages, and every page into one PDF file or onto a printer, one A4 sheet each.
class TfrmReport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmReport(QWidget* owner = nullptr);
    ~TfrmReport() override;

    // Builds the off-screen chart of the recording and lists its pages, showing the last.
    void SetFile(TVrkFile* file);
    // Lists the pages anew, selects the last one and shows it.
    void RefreshPageList();
    void BuildScope();
    void ApplyColors();
    void TimeAxisLabel(double x, QString& label) const;
    // Applies the page's view to the chart and draws the chart into the picture at the picture's size.
    void RenderChart(QImage& picture, const TVrkReportPage& page);
    // Draws text with its top-left corner at (x, 20 × line) on a white cell in Arial of the given size;
    // returns the text's width in that font.
    int DrawText(QPainter& canvas, int size, const QString& text, int line, int x);
    // The picture of page index: the header over the chart, 1060 × 765. False, the picture untouched,
    // for an index that names no page.
    bool RenderPage(QImage& picture, int index);
    void aPageShowExecute();
    void aPageDeleteExecute();
    // Both ask their dialog only when there are pages; a PDF that cannot be written raises VrkError.
    void aPDFExportExecute();
    void aPrintExecute();

    TVrkFile* File = nullptr;
    TScope* PageScope = nullptr;

    QToolBar* ToolBar1;
    QToolButton* tbtnPDFExport;
    QToolButton* tbtnPageDelete;
    QToolButton* ToolButton1;
    QWidget* pTop;
    QLabel* lblPage;
    QComboBox* cboPages;
    QScrollArea* ScrollBox;
    QLabel* imView;
    QAction* aPDFExport;
    QAction* aPageDelete;
    QAction* aPrint;
    QAction* aPageShow;

private:
    void DrawHeader(QPainter& canvas, int index);
    // The pages' pictures for the sheets, each rendered once, when its sheet is drawn.
    PageSheets::PageSource PageSource();
};
