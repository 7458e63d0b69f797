// A game that is always busy, for what a game costs shown, hidden and minimised: a tilted grid
// redrawn at every frame (30 frames a second), a timer every 100 ms, and a heartbeat to the game
// server every second ("PING <id> <frames> <ticks> <stage width>x<stage height> <resizes>",
// answered "PONG"; the id is the page's flashvar), which the server logs with its time, so that a
// test reads how each game kept its rate, and whether its stage ever changed size, without looking
// at the screen. Its stage is not scaled: it is as large as its place in the page.
//
// Its background tells its phase: red while (frames / 60) is even, blue while odd, so a picture of
// the stage says which two seconds of the game it shows.
import flash.Lib;
import flash.display.Shape;
import flash.display.StageScaleMode;
import flash.events.Event;
import flash.events.TimerEvent;
import flash.net.Socket;
import flash.utils.Timer;

class Pulse {
	static inline var SIZE = 465;
	static inline var LINES = 24;

	var frames = 0;
	var ticks = 0;
	var grid = new Shape();
	var socket = new Socket();
	var id = "pulse";
	var resizes = 0;

	static function main() {
		new Pulse();
	}

	function new() {
		var root = Lib.current;
		root.stage.scaleMode = StageScaleMode.NO_SCALE;
		root.stage.addEventListener(Event.RESIZE, function(_) resizes++);
		root.addChild(grid);
		root.addEventListener(Event.ENTER_FRAME, function(_) {
			frames++;
			draw();
		});
		var tick = new Timer(100);
		tick.addEventListener(TimerEvent.TIMER, function(_) ticks++);
		tick.start();
		var beat = new Timer(1000);
		beat.addEventListener(TimerEvent.TIMER, function(_) {
			if (socket.connected) {
				var stage = Lib.current.stage;
				socket.writeUTFBytes("PING " + id + " " + frames + " " + ticks + " " + stage.stageWidth + "x"
					+ stage.stageHeight + " " + resizes + "\n");
				socket.flush();
			}
		});
		beat.start();
		var params = root.loaderInfo.parameters;
		if (Reflect.hasField(params, "id"))
			id = Std.string(Reflect.field(params, "id"));
		var server = Reflect.hasField(params, "server") ? Std.string(Reflect.field(params, "server")) : "127.0.0.1:8513";
		var parts = server.split(":");
		socket.addEventListener(Event.CONNECT, function(_) {
			socket.writeUTFBytes("HELLO pulse\n");
			socket.flush();
		});
		// What the server answers is read and let go.
		socket.addEventListener(flash.events.ProgressEvent.SOCKET_DATA, function(_) socket.readUTFBytes(socket.bytesAvailable));
		socket.addEventListener(flash.events.IOErrorEvent.IO_ERROR, function(_) {});
		socket.addEventListener(flash.events.SecurityErrorEvent.SECURITY_ERROR, function(_) {});
		socket.connect(parts[0], Std.parseInt(parts[1]));
	}

	function draw() {
		var g = grid.graphics;
		g.clear();
		g.beginFill(Std.int(frames / 60) % 2 == 0 ? 0xE02020 : 0x2040E0);
		g.drawRect(0, 0, SIZE, SIZE);
		g.endFill();
		// The grid, tilted a little more at every frame: every line moves, so every frame is new.
		var angle = frames * 0.03;
		var c = Math.cos(angle), s = Math.sin(angle);
		var half = SIZE / 2;
		g.lineStyle(2, 0xFFFFFF, 0.8);
		for (i in 0...LINES + 1) {
			var t = (i / LINES - 0.5) * SIZE;
			// A line of the grid in both directions, turned about the centre and squeezed in depth.
			line(g, half + c * t - s * -half, half + (s * t + c * -half) * 0.6, half + c * t - s * half,
				half + (s * t + c * half) * 0.6);
			line(g, half + c * -half - s * t, half + (s * -half + c * t) * 0.6, half + c * half - s * t,
				half + (s * half + c * t) * 0.6);
		}
	}

	static function line(g:flash.display.Graphics, x0:Float, y0:Float, x1:Float, y1:Float) {
		g.moveTo(x0, y0);
		g.lineTo(x1, y1);
	}
}
