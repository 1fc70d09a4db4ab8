#pragma once
// The page setup dialog (TPageSetupForm): margins, orientation, header, footer and page number of a
// TPreviewPrinter, with their fonts and alignments; "Set Default" stores what it shows.

#include <QDialog>
#include <optional>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TFontDialog;
class TFormSettings;
class TPreviewPrinter;
struct PrintFont;
struct TTextOptions;

namespace PageSetupTexts {
inline const QString SetDefaultQuestion =
    QStringLiteral("Are you sure you want to save these values as the Default Settings?");
// A margin box that does not hold a number.
QString notANumber(const QString& text);
} // namespace PageSetupTexts

class TPageSetupForm : public QDialog
{
    Q_OBJECT
public:
    TPageSetupForm(TPreviewPrinter& printer, QWidget* parent = nullptr);
    ~TPageSetupForm() override;

    // Shows the dialog modally; its result.
    int Execute();
    // The stored defaults become the printer's options, units and orientation (the dialog unseen).
    void ApplyStoredDefaults();
    void OptionsToControls();
    // False, with nothing changed, when a margin box does not hold a number.
    bool ControlsToOptions();

    static void CheckRadioByTag(int value, QWidget* container);
    static int CheckedRadioTag(QWidget* container);
    static void ShowFontOnButton(const PrintFont& font, QPushButton* button, TFontDialog* dialog);
    void ChooseFont(QPushButton* button, TFontDialog* dialog);

    void PortButClick();
    void HdrFontButClick();
    void FtrFontButClick();
    void PageNumFontButClick();
    void PrinterSetupButClick();
    void SetDefaultButClick();
    void OKButClick();

    QGroupBox* PageMarginGroup = nullptr;
    QRadioButton* InchBut = nullptr;
    QRadioButton* CentBut = nullptr;
    QLineEdit* LeftEdit = nullptr;
    QLineEdit* RightEdit = nullptr;
    QLineEdit* TopEdit = nullptr;
    QLineEdit* BotEdit = nullptr;
    QGroupBox* PageOrientGroup = nullptr;
    QRadioButton* PortBut = nullptr;
    QRadioButton* LandBut = nullptr;
    QFrame* PortShape = nullptr;
    QFrame* LandShape = nullptr;
    QGroupBox* HeaderGroup = nullptr;
    QLineEdit* HeaderEdit = nullptr;
    QLineEdit* HdrMarginEdit = nullptr;
    QRadioButton* HdrLeftBut = nullptr;
    QRadioButton* HdrCenterBut = nullptr;
    QRadioButton* HdrRightBut = nullptr;
    QPushButton* HdrFontBut = nullptr;
    QGroupBox* FooterGroup = nullptr;
    QLineEdit* FooterEdit = nullptr;
    QLineEdit* FtrMarginEdit = nullptr;
    QRadioButton* FtrLeftBut = nullptr;
    QRadioButton* FtrCenterBut = nullptr;
    QRadioButton* FtrRightBut = nullptr;
    QPushButton* FtrFontBut = nullptr;
    QGroupBox* PageNumGroup = nullptr;
    QFrame* Panel1 = nullptr;
    QRadioButton* PageBotBut = nullptr;
    QRadioButton* PageTopBut = nullptr;
    QRadioButton* PageNoneBut = nullptr;
    QFrame* Panel2 = nullptr;
    QRadioButton* PageLeftBut = nullptr;
    QRadioButton* PageCenterBut = nullptr;
    QRadioButton* PageRightBut = nullptr;
    QLineEdit* PageNumEdit = nullptr;
    QPushButton* PageNumFontBut = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* SetDefaultBut = nullptr;
    QPushButton* PrinterSetupBut = nullptr;
    TFontDialog* HeaderFontDialog = nullptr;
    TFontDialog* FooterFontDialog = nullptr;
    TFontDialog* PageNumFontDialog = nullptr;
    TFormSettings* FormSettings1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMarginGroup();
    void buildOrientGroup();
    void buildHeaderGroup();
    void buildFooterGroup();
    void buildPageNumGroup();
    // The number in a margin box, in the locale's form; none when it holds none.
    static std::optional<double> numberIn(const QLineEdit* edit);
    // Copies the controls into the printer and options; a box without a number keeps the option's value.
    void transferControls();

    TTextOptions* FOptions;
    TPreviewPrinter* FPrinter;
};
