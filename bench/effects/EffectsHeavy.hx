// A movie heavy on what only Ruffle's wgpu renderer can draw: 60 bitmaps drawn anew from
// shapes every frame, each with a glow and a blur, turned in 3D over a filtered background. After a
// warm-up it reports the mean time between frames to its page (ExternalInterface), in milliseconds,
// over 300 frames or 20 s, whichever ends first; or "undrawn" where the renderer failed its frames.
import flash.Lib;
import flash.display.Bitmap;
import flash.display.BitmapData;
import flash.display.Shape;
import flash.events.Event;
import flash.external.ExternalInterface;
import flash.filters.BlurFilter;
import flash.filters.GlowFilter;
import flash.geom.Matrix;

class EffectsHeavy {
	static inline var TILES = 60;
	static inline var WARMUP = 60;
	static inline var MEASURED = 300;
	static inline var MEASURED_MS = 20000;

	static function main() {
		var stage = Lib.current.stage;
		stage.frameRate = 60;
		var background = new Shape();
		background.graphics.beginFill(0x203060);
		background.graphics.drawRect(0, 0, 640, 400);
		background.graphics.endFill();
		background.filters = [new BlurFilter(8, 8)];
		background.rotationX = 20;
		Lib.current.addChild(background);
		var shape = new Shape();
		var tiles = [];
		for (i in 0...TILES) {
			var tile = new Bitmap(new BitmapData(64, 64, true, 0));
			tile.x = (i % 10) * 64;
			tile.y = Std.int(i / 10) * 64;
			tile.filters = [new GlowFilter(0xFFCC00, 1, 6, 6), new BlurFilter(2, 2)];
			Lib.current.addChild(tile);
			tiles.push(tile);
		}
		var frame = 0;
		var started = 0;
		var reported = false;
		var drawn = 0;
		Lib.current.addEventListener(Event.ENTER_FRAME, function(_) {
			frame++;
			if (frame == WARMUP)
				started = Lib.getTimer();
			var elapsed = Lib.getTimer() - started;
			if (frame > WARMUP && !reported && (frame == WARMUP + MEASURED || elapsed >= MEASURED_MS)) {
				reported = true;
				// A renderer that can't draw into bitmaps fails every frame at the drawing below.
				var value = drawn == frame - 1 ? Std.string(elapsed / (frame - WARMUP)) : "undrawn";
				if (ExternalInterface.available)
					ExternalInterface.call("vantorGameEvent", "frame-ms", value);
			}
			for (i in 0...TILES) {
				shape.graphics.clear();
				shape.graphics.beginFill(0xFF00FF - ((frame + i) % 64) * 0x040000);
				shape.graphics.drawCircle(32, 32, 8 + (frame + i) % 20);
				shape.graphics.endFill();
				var bitmap = tiles[i].bitmapData;
				bitmap.fillRect(bitmap.rect, 0);
				bitmap.draw(shape, new Matrix());
				tiles[i].rotationY = (frame * 3 + i * 6) % 360;
			}
			drawn++;
		});
	}
}
