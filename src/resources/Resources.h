#pragma once

// Registers the pictures compiled into the widgets library. Static libraries drop the resource
// initialisers unless something calls them, so every window calls this before loading a picture.
void InitZandrelResources();
