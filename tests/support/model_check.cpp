/*
 * Attaches a contract tester to models, at most one apiece: a dynamic property on the model marks
 * it as done, and the tester is the model's child, so it goes when the model goes.
 */
#include "support/model_check.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QObject>

namespace {
const char* const CHECKED = "varzano_model_checked";
} // namespace

void check_model(QAbstractItemModel* model) {
    if (model == nullptr || model->property(CHECKED).toBool()) {
        return;
    }
    model->setProperty(CHECKED, true);
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 model);
}

void check_models(QObject* root) {
    for (QAbstractItemModel* model : root->findChildren<QAbstractItemModel*>()) {
        check_model(model);
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) {
            // The source may have its parent outside `root`, where findChildren does not reach; it
            // may also be null, which check_model accepts.
            check_model(proxy->sourceModel());
        }
    }
}
