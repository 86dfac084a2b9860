#pragma once

// A timeline on screen over a model of its own, the model watched by Qt's
// model tester.

#include "app/models/message_model.h"
#include "app/widgets/messages/message_view.h"
#include "support/model_check.h"

struct Shown {
    MessageModel model;
    MessageView view;
    Shown() {
        check_model(&model);
        view.set_model(&model);
        view.resize(800, 500);
        view.show();
    }
};
