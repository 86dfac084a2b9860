#pragma once

// Qt's QAbstractItemModelTester over the models a test drives: from now on
// every signal of the model is checked against the item model contract
// (counts, indexes, parents, data, the rows named by inserts, removals,
// moves and layout changes), and a breach fails the running test.

class QAbstractItemModel;
class QObject;

// One model (a proxy is checked as a model of its own; its source is not).
void check_model(QAbstractItemModel* model);

// Every item model under `root`, proxies and their sources included: what
// a page or a window builds for its lists. A model checked already is left
// as it is.
void check_models(QObject* root);
