// The game's retraces paced by the browser's animation frames: the game
// page and the editor's play mode wait for them the same way.
(function (root) {
  'use strict';

  // An animation frame stamped this close before a retrace's deadline still
  // shows it: the frame clock is rounded, our grid is not.
  const FRAME_SLACK_MS = 1;

  // The first animation frame stamped at or after the deadline (ms on the
  // page's clock) while held() is false; reached(t) is told of it before
  // the game goes on. Nothing more once run.dead; run.frame is the frame
  // asked for, to cancel.
  function frameAt(run, deadline, held, reached) {
    return new Promise(resolve => {
      const tick = t => {
        if (run.dead)
          return;
        if (!held() && t >= deadline - FRAME_SLACK_MS) {
          reached(t);
          resolve(t);
        } else
          run.frame = requestAnimationFrame(tick);
      };
      run.frame = requestAnimationFrame(tick);
    });
  }

  // The run is over: the frame it waits for is not asked for any more.
  function frameStop(run) {
    run.dead = true;
    cancelAnimationFrame(run.frame);
  }

  root.keltoFrameAt = frameAt;
  root.keltoFrameStop = frameStop;
})(this);
