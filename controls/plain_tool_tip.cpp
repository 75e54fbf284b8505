/*
 * Wraps text that looks like markup as escaped HTML that keeps its spaces and line breaks.
 */
#include "controls/plain_tool_tip.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}
