#pragma once
// The five wiring pictures of the calibration group (PanelClUBNC, PanelClUV,
// PanelClUBAT, PanelClI, PanelClTOBJ): how the operator wires the master,
// the supply or battery and the reference instrument for a group of points.
// Drawn in code on a 250 x 170 frame and scaled to the size asked for.

#include <QPixmap>
#include <QSize>

#include "calibration/calibration_points.h"

// The frame the pictures are drawn on.
inline constexpr QSize kWiringPictureFrame{250, 170};

// The picture at `size` (its own frame scaled to fit, centred).
QPixmap CalibrationWiringPicture(station::CalibPicture picture, QSize size = kWiringPictureFrame);
