// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// What a modal error box shows. Kept apart from showing it so that tests can
// record the request instead of running a nested modal loop.
struct ErrorBoxRequest {
  QMessageBox::Icon icon = QMessageBox::Critical;
  QString title;
  QString text;
};

// Shows the box and returns once the user has dismissed it.
using ErrorBoxPresenter = std::function<void(QWidget* parent, const ErrorBoxRequest& request)>;

// The real box: application-modal, with the request's icon, title and text
// and one "OK" button.
void ShowModalErrorBox(QWidget* parent, const ErrorBoxRequest& request);
