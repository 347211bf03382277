#pragma once

#include <QtGlobal>

class QWidget;

namespace tavelo {

class Database;

// "Imprimer le reçu": the numbered receipt of the payment of that key, the first print the
// original, every later one a counted "DUPLICATA". Says in words when it cannot.
void printPaymentReceipt(QWidget *screen, Database &db, qint64 paymentKey);

} // namespace tavelo
