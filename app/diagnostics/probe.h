#pragma once

// Measurements for the load and soak benchmarks, off unless the environment
// sets VARZANO_PROBE to a truthy value. Results are diagnostic lines:
//   [Probe] stall max_ms=… p99_ms=… busy_max_ms=… ticks=… window_s=…
//               worst_busy_ms=… worst_preempted=…
//       every window: the timer's lateness (largest, 99th percentile), the
//       most CPU time the GUI thread spent between two ticks, and for the
//       latest tick its CPU time and how often the system took the thread
//       off its CPU meanwhile (a loaded machine, not the client)
//   [Probe] shown message=ID at_ms=EPOCH_MS              a new message painted
//   [Probe] pill message=ID text=TEXT      a day pill painted above a message
//                                          (at every paint that draws it)
//   [Probe] focus name=OBJECT class=CLASS page=PAGE
//       the keyboard focus moved to that widget (PAGE: the class of the
//       stacked page holding it, or "-"); an unnamed widget is named by its
//       nearest named holder ("passwordField/QLineEdit"); "name=-" when the
//       focus left the client
// With the probe on, SIGTERM ends the run as closing the window would, so a
// leak checker sees a normal exit.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

class QApplication;
class QWidget;

inline constexpr char PROBE_VARIABLE[] = "VARZANO_PROBE";
// The window of a stall line in milliseconds (PROBE_WINDOW_MS unless set).
inline constexpr char PROBE_WINDOW_VARIABLE[] = "VARZANO_PROBE_WINDOW_MS";
// The stall meter's timer: its lateness is how long the GUI thread was busy.
inline constexpr int PROBE_TICK_MS = 5;
inline constexpr int PROBE_WINDOW_MS = 10000;

bool probe_enabled();
// Starts the stall meter once; does nothing when the probe is off.
void start_probe(QApplication& app);
// A message has gone into the open conversation's timeline `view`; its line
// is printed when the view next paints. Does nothing when the probe is off.
void probe_message_added(QWidget* view, qint64 message_id);
// The same for message records, by their `id`.
void probe_messages_added(QWidget* view, const QList<QJsonObject>& messages);
// A timeline painted the day pill `text` above the message `message_id`.
// Does nothing when the probe is off.
void probe_pill_painted(qint64 message_id, const QString& text);
