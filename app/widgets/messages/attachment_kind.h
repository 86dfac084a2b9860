#pragma once

#include <QJsonObject>
#include <QString>

// The kind of a message's attachment: its explicit `attachment_kind` in
// lower case when set, else by the file name's extension "image", "pdf",
// "audio", "video" or "file".
QString attachment_kind(const QJsonObject& message);

// The kind a file name's extension gives: "image", "pdf", "audio", "video"
// or "file".
QString attachment_kind_of_name(const QString& name);
