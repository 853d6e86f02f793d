// The touch indicator and the scaling of touch points on the system's own
// canvases: the fingerprint and the busy cursor are drawn onto the screen
// canvas and erased by copying the buffer canvas back, through the
// canvases' operations (so that a host or upside-down screen map does its
// part); touch points are scaled to the screen canvas's extent, 480 by 320
// pixels at its pixel size, mirrored on an upside-down screen.
//
// Every program that boots the system enters it, as it enters the graphics
// classes' routines.
#pragma once

void EnterTouchIndicatorCanvas();
