#pragma once

#include <QString>

namespace flash {

// A script for the game page's main world that answers, as JSON text, what a problem report shows
// of the page's movies and of WebGL: {webgl, renderer, movies: [{element, src, swfVersion, bytes}]}.
// What it answers the page may have shaped: for reports, never for decisions.
QString MoviesReportScript();

// The version of the emulator beside the executable, or "not found".
QString EmulatorVersion();

} // namespace flash
