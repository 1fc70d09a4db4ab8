#include "DocumentDescription.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

void describeBlock(QString& out, const QTextBlock& block, const QString& indent)
{
    const QTextBlockFormat bf = block.blockFormat();
    out += indent + QStringLiteral("block align=%1 li=%2 ri=%3 fi=%4 sb=%5 sa=%6")
                        .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                        .arg(qRound(bf.leftMargin() * 15))
                        .arg(qRound(bf.rightMargin() * 15))
                        .arg(qRound(bf.textIndent() * 15))
                        .arg(qRound(bf.topMargin() * 15))
                        .arg(qRound(bf.bottomMargin() * 15));
    if (const QTextList* list = block.textList()) {
        out += QStringLiteral(" list=%1/%2 item=%3")
                   .arg(int(list->format().style()))
                   .arg(list->format().indent())
                   .arg(list->itemNumber(block));
    }
    out += u'\n';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        QString text = fragment.text();
        if (f.isImageFormat()) {
            const QTextImageFormat image = f.toImageFormat();
            out += indent + QStringLiteral("  image %1x%2\n").arg(qRound(image.width())).arg(qRound(image.height()));
            continue;
        }
        out +=
            indent +
            QStringLiteral("  run \"%1\" font=%2 size=%3%4%5%6%7 fg=%8 bg=%9 href=%10\n")
                .arg(text)
                .arg(f.fontFamilies().toStringList().value(0))
                .arg(f.fontPointSize())
                .arg(f.fontWeight() > QFont::Medium ? QStringLiteral(" bold") : QString())
                .arg(f.fontItalic() ? QStringLiteral(" italic") : QString())
                .arg(f.fontUnderline() ? QStringLiteral(" underline") : QString())
                .arg(f.fontStrikeOut() ? QStringLiteral(" strike") : QString())
                .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QStringLiteral("-"))
                .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QStringLiteral("-"))
                .arg(f.anchorHref());
    }
}

void describeFrame(QString& out, const QTextFrame* frame, const QString& indent)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child)) {
                out += indent + QStringLiteral("table %1x%2\n").arg(table->rows()).arg(table->columns());
                for (int r = 0; r < table->rows(); ++r) {
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        out += indent + QStringLiteral(" cell %1,%2\n").arg(r).arg(c);
                        for (auto ci = cell.begin(); !ci.atEnd(); ++ci) {
                            if (!ci.currentFrame()) {
                                describeBlock(out, ci.currentBlock(), indent + QStringLiteral("  "));
                            }
                        }
                    }
                }
            } else {
                describeFrame(out, child, indent);
            }
        } else {
            describeBlock(out, it.currentBlock(), indent);
        }
    }
}

} // namespace

QString describeDocument(const QTextDocument& document)
{
    QString out;
    describeFrame(out, document.rootFrame(), QString());
    return out;
}
