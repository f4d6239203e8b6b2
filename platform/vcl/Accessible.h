// The controls that the class library paints itself, described to assistive technology through Qt's
// accessibility (which the desktop's accessibility bus reads): role, name, states and press action.
#pragma once

// Installs the description once; the application object does it when it is initialised.
void InstallAccessibility();
