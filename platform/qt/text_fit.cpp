// Whether each control's text fits the rectangle its template gives it, measured with
// the control's own font and style metrics (the check and radio marks included).
#include "platform/qt/layer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The width a button's text and mark need.
int ButtonNeeds(QAbstractButton* b) {
    QFontMetrics fm(b->font());
    int text = fm.horizontalAdvance(b->text().remove('&'));
    QStyle* s = b->style();
    // Check boxes and radio buttons are QAbstractButtons too, so they are sorted out before the
    // plain button case. Text of 80, a mark of 13 and a gap of 6 need 99.
    if (qobject_cast<QCheckBox*>(b))
        return text + s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
               s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    if (qobject_cast<QRadioButton*>(b))
        return text + s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
               s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    return text + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
}

// Heights get two pixels of tolerance, so a 15 pixel font still passes in 13. Widths get none.
// Kinds of widget not handled here count as fitting.
bool Fits(QWidget* w) {
    QSize room = w->size();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QFontMetrics fm(b->font());
        return ButtonNeeds(b) <= room.width() && fm.height() <= room.height() + 2;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty()) return true;
        // Wrapped text may take several lines, so its height at the given width decides; unwrapped
        // text must fit on one line.
        if (l->wordWrap()) return l->heightForWidth(room.width()) <= room.height() + 2;
        return l->sizeHint().width() <= room.width() && QFontMetrics(l->font()).height() <= room.height() + 2;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        QFontMetrics fm(g->font());
        return fm.horizontalAdvance(g->title().replace("&&", "&")) + 8 <= room.width();
    }
    return true;
}

} // namespace

using namespace layer;

namespace steering {

// Looks at direct children only and returns the text of each one cut, in child order. A dead
// dialog gives an empty list, the same as one where everything fits.
std::vector<std::string> ControlsCut(HWND dialog) {
    std::vector<std::string> out;
    if (!Alive(dialog)) return out;
    for (HWND c : dialog->children)
        if (c->control && !c->text.empty() && !Fits(c->control)) out.push_back(c->text);
    return out;
}

} // namespace steering
