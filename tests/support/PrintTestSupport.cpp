#include "PrintTestSupport.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

namespace {

PrintDialogOffer FOffer;
int FAnswered = 0;

QString unescape(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

void answer(QAbstractPrintDialog* dialog, const PrintDialogAnswer& a)
{
    ++FAnswered;
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
    FOffer = PrintDialogOffer();
    if (from) {
        FOffer.minPage = from->minimum();
        FOffer.maxPage = from->maximum();
    }
    // The range is offered when its group is there and its choice can be made.
    auto* rangeGroup = dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
    FOffer.rangeEnabled = range && range->isEnabled() && rangeGroup && !rangeGroup->isHidden();
    if (printers) {
        for (int i = 0; i < printers->count(); ++i) {
            FOffer.printers << printers->itemText(i);
        }
    }
    if (a.cancel) {
        dialog->reject();
        return;
    }
    if (printers && !a.printer.isEmpty()) {
        const int index = printers->findText(a.printer);
        printers->setCurrentIndex(index);
        Q_EMIT printers->activated(index);
    }
    if (!a.fileName.isEmpty()) {
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
            file->setText(a.fileName);
        }
    }
    if (a.fromPage > 0) {
        range->setChecked(true);
        from->setValue(a.fromPage);
        dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(a.toPage);
    }
    dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(a.copies);
    dialog->accept();
}

} // namespace

QString PdfPage::text() const
{
    QStringList parts;
    for (const PdfWord& w : words) {
        parts << w.text;
    }
    return parts.join(u' ');
}

PdfWord PdfPage::word(const QString& text) const
{
    const auto it = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
    return it == words.end() ? PdfWord() : *it;
}

std::vector<PdfPage> readPdf(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A clip of thousands of pages takes a minute or more on a loaded machine.
    if (!pdftotext.waitForFinished(600000) || pdftotext.exitCode() != 0) {
        return {};
    }
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                       R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfPage> pages;
    for (const QRegularExpressionMatch& m : tag.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.empty()) {
            const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
            pages.back().words.push_back({unescape(m.captured(7)), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

void answerNextPrintDialog(const PrintDialogAnswer& a)
{
    auto poll = std::make_shared<std::function<void()>>();
    auto tries = std::make_shared<int>(0);
    *poll = [a, poll, tries] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QAbstractPrintDialog*>(w);
            if (dialog && dialog->isVisible()) {
                answer(dialog, a);
                *poll = nullptr;
                return;
            }
        }
        // Gives up after the wait: the test then fails on what did not print.
        if (++*tries < a.waitMs / 10) {
            QTimer::singleShot(10, *poll);
        } else {
            *poll = nullptr;
        }
    };
    QTimer::singleShot(0, *poll);
}

PrintDialogOffer lastPrintDialogOffer()
{
    return FOffer;
}

int printDialogsAnswered()
{
    return FAnswered;
}
