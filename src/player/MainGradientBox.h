#pragma once

#include "platform/GradientView.h"

// The main window's bar: a light grey gradient with a border line along both
// edges and a faint white line under the upper one.
class MainGradientBox : public GradientView
{
    Q_OBJECT

public:
    explicit MainGradientBox(QWidget *parent = nullptr);

    // Applies the box's colours and lines (done once at creation).
    void awakeFromNib();
};
