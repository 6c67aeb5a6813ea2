#pragma once
// The layout of the small mail dialogs: their fields above, OK and cancel at the right below.
// OK is the default button; cancel rejects.

class QDialog;
class QFormLayout;
class QPushButton;

void LayOutFormDialog(QDialog &dialog, QFormLayout *form, QPushButton *ok, QPushButton *cancel);
