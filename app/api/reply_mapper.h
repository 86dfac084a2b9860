#pragma once

// What a reply that arrived whole amounts to: the reply object of a success,
// or the ApiError of a failure. Pure, so it can be checked against any body.

#include "app/api/api_error.h"

#include <QByteArray>
#include <QJsonObject>
#include <exception>

// Throws ApiError for a body that is not one JSON value, a value that is not
// an object, a status of 400 or more, or an `ok` that is false.
QJsonObject map_reply(int status, const QByteArray& body);

// True for the failure of a reply whose JSON is not an object.
bool is_reply_shape_error(std::exception_ptr error);

// The error of a reply that could not be read at all.
ApiError unreadable_reply(int status);
