#pragma once

// vantor --check [--online]: the Vantor.ini and the skin this program would run with, each problem
// with its file, line and a fix, on stdout; with online, whether the platform's pages and preload
// list answer. Changes no file. The exit code: 0 without problems, 1 with.
int RunCheck(bool online);
