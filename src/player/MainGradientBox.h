#pragma once

#include "platform/GradientView.h"

// The main window's bar: a light grey gradient with a border line along both
// edges and a faint white line under the upper one.
class MainGradientBox : public GradientView
{
    Q_OBJECT

public:
    explicit MainGradientBox(QWidget *parent = nullptr);

    // Applies the box's theme; the constructor ends with it, so the box is
    // never painted without it.
    void awakeFromNib();
};
