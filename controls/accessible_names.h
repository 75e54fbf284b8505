// Names a screen reader reads for controls whose caption is a separate text.
#pragma once

class QLabel;
class QString;
class QWidget;

// Ties `caption` to `field`: the caption's mnemonic moves the focus to the
// field, a screen reader finds the caption through the labelled-by relation,
// and the field is named by the caption (combo boxes would otherwise be named
// by their current item).
void TieCaption(QLabel* caption, QWidget* field);

// `caption` as a name: without its mnemonic marker, surrounding spaces and
// the trailing colon ("EAP TYPE : " reads "EAP TYPE").
QString NameOfCaption(const QString& caption);
