#pragma once

#include "platform/GradientView.h"

// The preview player's bar: a blue-grey gradient, darker at the bottom, with
// a dark line along its lower edge and a faint white line along its upper
// edge. It reports itself unflipped, so its "top" settings land at the bottom.
class PlayerGradientBox : public GradientView
{
    Q_OBJECT

public:
    explicit PlayerGradientBox(QWidget *parent = nullptr);

    bool isFlipped() const override { return false; }

    // Applies the box's theme; the constructor ends with it, so the box is
    // never painted without it.
    void awakeFromNib();
};
