#pragma once
// Building the windows' controls at their fixed places.

#include <initializer_list>

class QPushButton;
class QRect;
class QString;
class QWidget;

namespace mirabon::ui {

// A push button on parent at geometry, named so that tests find it.
QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& geometry, const QString& caption);

// Tab goes from each widget to the next, in the order given.
void ChainTabOrder(std::initializer_list<QWidget*> widgets);

}  // namespace mirabon::ui
