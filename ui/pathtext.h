#pragma once
// A path of the core as the window shows it, and a path the user chose as the core takes it.
#include <QString>
#include <string>

QString PathText(const std::string& path);
std::string PathBytes(const QString& path);
