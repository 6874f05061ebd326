/*
 * Makes push buttons that their parent owns, and links widgets pairwise into a tab order.
 */
#include "ui/controls.h"

#include <QPushButton>

namespace mirabon::ui {

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& geometry, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

void ChainTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        // The first widget has no predecessor, so a list of one sets nothing.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace mirabon::ui
