#!/usr/bin/python3
"""Runs ilvex-bench once on the benchmarks that race a peer library and prints
one table: every pair, the threads each side may use, both times and the
ratio time ours / time peer (below 1: ours is faster).

The pairs are listed below, each as two regular expressions that must match
a whole benchmark name (Python syntax, fullmatch). A pair whose benchmark is
missing from the run prints "n/a". Thread counts come from each benchmark's
"threads" counter; a benchmark without one falls back to the count the pair
row states (its code runs on one thread).

    make bench-report
    /usr/bin/python3 scripts/bench-report.py --bench build/bench/ilvex-bench
    /usr/bin/python3 scripts/bench-report.py --json earlier-run.json
    /usr/bin/python3 scripts/bench-report.py --save after.json --before before.json
"""

import argparse
import json
import os
import re
import subprocess
import tempfile
import sys


class Pair:
    def __init__(self, label, ours, peer, ours_threads=None, peer_threads=None):
        self.label = label
        self.ours = re.compile(ours)
        self.peer = re.compile(peer)
        # Fallbacks for benchmarks without a "threads" counter.
        self.ours_threads = ours_threads
        self.peer_threads = peer_threads


def _resample_pairs():
    pairs = []
    for kind in ("Bilinear", "Bicubic"):
        for w, h in ((1000, 750), (1480, 1110), (6000, 4500)):
            ours = r"BM_Resample_Ours<%s>/W:%d/H:%d" % (kind, w, h)
            peer = r"BM_Resample_OpenCV<%s>/W:%d/H:%d" % (kind, w, h)
            label = "resample %s 4000x3000 RGBA8 to %dx%d" % (kind.lower(), w, h)
            # threads:1 is one thread on both sides, threads:0 each side's
            # default (our worker pool, OpenCV's threads).
            pairs.append(Pair(label, ours + r"/threads:1/real_time",
                              peer + r"/threads:1/real_time", 1, 1))
            pairs.append(Pair(label, ours + r"/threads:0/real_time",
                              peer + r"/threads:0/real_time"))
    return pairs


def _blur_pairs():
    pairs = []
    for sigma in (2, 5, 20, 100):
        pairs.append(Pair("gaussian blur 4000x4000 u8 sigma %d" % sigma,
                          r"BM_BlurChannel8OneThread/%d/real_time" % sigma,
                          r"BM_BlurOpenCv8OneThread/%d/real_time" % sigma))
        pairs.append(Pair("gaussian blur 4000x4000 u8 sigma %d" % sigma,
                          r"BM_BlurChannel8/%d/real_time" % sigma,
                          r"BM_BlurOpenCv8/%d/real_time" % sigma))
    return pairs


def _plane_pairs():
    pairs = []
    for single in (1, 0):
        pairs.append(Pair("RGBA8 interleaved to planar u16 (split+convertTo)",
                          r"BM_PlaneAccess_ToPlanar16/single:%d/real_time" % single,
                          r"BM_PlaneAccess_OpenCV_ToPlanar16/single:%d/real_time" % single))
        pairs.append(Pair("planar u16 to RGBA8 interleaved (convertTo+merge)",
                          r"BM_PlaneAccess_FromPlanar16/single:%d/real_time" % single,
                          r"BM_PlaneAccess_OpenCV_FromPlanar16/single:%d/real_time" % single))
    return pairs


def _channel_pairs():
    return [
        Pair("setData 10000x10000 u8 vs memcpy of 100 MB", r"BM_SetData10k/single:1/real_time",
             r"BM_Memcpy100MB/real_time", None, 1),
        Pair("getData 10000x10000 u8 vs memcpy of 100 MB", r"BM_GetData10k/single:1/real_time",
             r"BM_Memcpy100MB/real_time", None, 1),
        # On the pool (up to 3 threads) against the one-thread memcpy: the
        # thread columns say so; what the transfer gains from its threads.
        Pair("setData 10000x10000 u8 (pool) vs memcpy of 100 MB", r"BM_SetData10k/single:0/real_time",
             r"BM_Memcpy100MB/real_time", None, 1),
        Pair("getData 10000x10000 u8 (pool) vs memcpy of 100 MB", r"BM_GetData10k/single:0/real_time",
             r"BM_Memcpy100MB/real_time", None, 1),
    ]


def _pyramid_pairs():
    pairs = []
    for fmt, name in (("8", "gray8"), ("RGBA8", "RGBA8")):
        for single in (1, 0):
            ours = r"BM_PyramidFirstTopRead%s/single:%d/real_time" % (fmt, single)
            pairs.append(Pair("pyramid 4000x4000 %s vs resize INTER_AREA (2x2 mean)" % name, ours,
                              r"BM_PyramidOpenCvArea%s/single:%d/real_time" % (fmt, single)))
            pairs.append(Pair("pyramid 4000x4000 %s vs pyrDown (3)" % name, ours,
                              r"BM_PyramidOpenCvPyrDown%s/single:%d/real_time" % (fmt, single)))
    return pairs


def _pixman_kernel_pairs():
    return [
        Pair("multiply a8 4000x4000 vs pixman IN", r"Kernels/A8Multiply/Ours",
             r"Kernels/A8Multiply/PixmanIn", 1, 1),
        Pair("alpha blend a8 op 0.7 vs pixman OVER solid mask", r"Kernels/A8AlphaBlend/Ours",
             r"Kernels/A8AlphaBlend/PixmanOverSolidMask", 1, 1),
        Pair("3-input multiply a8 vs pixman IN a8 mask", r"Mul3/A8/Ours", r"Mul3/A8/Pixman", 1, 1),
        Pair("interpolate 3 planes by a8 mask vs pixman OVER a8 mask", r"Ipol3A/Rgb8/Ours",
             r"Ipol3A/Rgb8/Pixman", 1, 1),
        Pair("interpolate 3 planes by factor 64x64 (in cache) vs pixman OVER solid",
             r"BM_Ipol3BThreePlanes/side:64", r"BM_PixmanOverSolidMask/side:64", 1, 1),
        Pair("interpolate 3 planes by factor 2048x2048 vs pixman OVER solid",
             r"BM_Ipol3BThreePlanes/side:2048", r"BM_PixmanOverSolidMask/side:2048", 1, 1),
        Pair("normal blend RGBA8 op 0.7 vs pixman OVER solid mask", r"BlendSimd/Rgba8/Ours/single:1",
             r"BlendSimd/Rgba8/Pixman", 1, 1),
        Pair("normal blend RGBA8 op 0.7 vs pixman OVER solid mask", r"BlendSimd/Rgba8/Ours/single:0",
             r"BlendSimd/Rgba8/Pixman", None, 1),
        Pair("multiply a8 channels, driver vs pixman IN", r"Kernels/A8Multiply/Driver/single:1",
             r"Kernels/A8Multiply/PixmanIn", 1, 1),
        Pair("multiply a8 channels, driver vs pixman IN", r"Kernels/A8Multiply/Driver/single:0",
             r"Kernels/A8Multiply/PixmanIn", None, 1),
        Pair("alpha blend a8 channels op 0.7, driver vs pixman OVER solid mask",
             r"Kernels/A8AlphaBlend/Driver/single:1", r"Kernels/A8AlphaBlend/PixmanOverSolidMask", 1, 1),
        Pair("alpha blend a8 channels op 0.7, driver vs pixman OVER solid mask",
             r"Kernels/A8AlphaBlend/Driver/single:0", r"Kernels/A8AlphaBlend/PixmanOverSolidMask", None, 1),
    ]


def _document_pairs():
    pairs = []
    for mode in ("Normal", "Multiply", "Screen", "Overlay", "SoftLight", "Difference", "Color", "Luminosity",
                 "Hue", "Lighten", "Darken", "HardLight", "ColorBurn"):
        for alpha in ("opaque", "half"):
            pairs.append(Pair("combine %s %s 4000x3000 RGBA8 vs pixman" % (mode, alpha),
                              r"Combine/ours/%s/%s" % (mode, alpha), r"Combine/pixman/%s/%s" % (mode, alpha), 1, 1))
    pairs.append(Pair("merge visible 10 layers 4000x3000 vs pixman OVER",
                      r"BM_MergeVisible_Ours/single:1/iterations:5/real_time",
                      r"BM_MergeVisible_Pixman/iterations:5/real_time", None, 1))
    pairs.append(Pair("merge visible 10 layers 4000x3000 vs pixman OVER",
                      r"BM_MergeVisible_Ours/single:0/iterations:5/real_time",
                      r"BM_MergeVisible_Pixman/iterations:5/real_time", None, 1))
    return pairs


def _colour_pairs():
    # "OursDynamic" converts through the run-time formatters, what a caller
    # gets and what lcms2 uses; "Ours" through formatters chosen at compile
    # time, which lcms2 has no counterpart of.
    pairs = []
    cases = (("RGB8_to_CMYK8", "RGB8->CMYK8"), ("RGB16_to_RGB16", "RGB16->RGB16"),
             ("Lab16_to_RGB16", "Lab16->RGB16"), ("LabF_to_RGBF", "LabF->RGBF (2)"),
             ("RGB8_to_RGB8", "RGB8->RGB8"))
    for case, label in cases:
        pairs.append(Pair("colour %s vs lcms2, run-time formatters" % label, r"OursDynamic/" + case,
                          r"Lcms/" + case, 1, 1))
    for case, label in cases:
        pairs.append(Pair("colour %s vs lcms2, ours compile-time formatters (1)" % label, r"Ours/" + case,
                          r"Lcms/" + case, 1, 1))
    return pairs


def _texture_pairs():
    return [
        Pair("texture tiles sRGB to display vs plain loop", r"BM_TextureConverter/1",
             r"BM_TextureScalarLoop/1", 1, 1),
        Pair("texture tiles copying operation vs plain loop", r"BM_TextureConverter/0",
             r"BM_TextureScalarLoop/0", 1, 1),
    ]


def _gradient_pairs():
    # Ours paints the frame and the checkerboard too; pixman fills the
    # gradient alone.
    return [Pair("gradient bar 4096x32, %d stops vs pixman linear gradient" % n, r"GradientBar/Ours/%d" % n,
                 r"GradientBar/Pixman/%d" % n, 1, 1) for n in (2, 1000)]


PAIRS = (_resample_pairs() + _blur_pairs() + _plane_pairs() + _channel_pairs() + _pyramid_pairs()
         + _pixman_kernel_pairs() + _document_pairs() + _colour_pairs() + _texture_pairs()
         + _gradient_pairs())


def _shadow_blur_pairs():
    pairs = []
    for shape, name in ((0, "textured"), (1, "shadow shape")):
        for sigma in (3, 10, 30):
            args = r"/sigma:%d/shape:%d/real_time" % (sigma, shape)
            pairs.append(Pair("shadow blur 1920x1080 alpha8 %s sigma %d" % (name, sigma),
                              r"BM_ShadowBlurOurs" + args, r"BM_ShadowBlurOpenCv" + args, 1, 1))
    return pairs


PAIRS += _shadow_blur_pairs()

# The native format's codec 2 (plane record and tile runs, then tile table and
# plane) against zlib's compress2 and uncompress of the same samples.
PAIRS += [Pair("native codec 2 %s 8000x6000 RGBA%d photo vs zlib %s" % (what, 8 * depth, peer_what),
               r"BM_Native%sOneThread/%d/iterations:2/real_time" % (ours, depth),
               r"BM_Zlib%sOneThread/%d/iterations:2/real_time" % (peer, depth), 1, 1)
          for ours, peer, what, peer_what in (("Write", "Compress", "write", "compress2"),
                                              ("Read", "Uncompress", "read", "uncompress"))
          for depth in (1, 2)]


def _png_pairs():
    # Both sides decode the same libpng-written file; encoding is at level 6
    # (file sizes in the "bytes" counters); the thumbnail races libpng's full decode.
    pairs = []
    for wide, name in ((0, "RGBA8"), (1, "RGB16")):
        for adam7, order in ((0, "plain"), (1, "Adam7")):
            args = r"/wide:%d/adam7:%d/iterations:3/real_time" % (wide, adam7)
            pairs.append(Pair("png decode 4000x3000 %s %s vs libpng" % (name, order),
                              r"BM_PngDecode_Ours" + args, r"BM_PngDecode_Libpng" + args, 1, 1))
            pairs.append(Pair("png thumbnail 256 of 4000x3000 %s %s vs libpng full decode" % (name, order),
                              r"BM_PngThumbnail256_Ours" + args, r"BM_PngDecode_Libpng" + args, 1, 1))
        args = r"/wide:%d/iterations:2/real_time" % wide
        pairs.append(Pair("png encode level 6 4000x3000 %s vs libpng" % name,
                          r"BM_PngEncode_Ours" + args, r"BM_PngEncode_Libpng" + args, 1, 1))
    return pairs


PAIRS += _png_pairs()

# The pencil's 10 000-px diagonal against a thick line with round ends.
PAIRS += [Pair("pencil stroke 10000 px diagonal r %d, 8000x8000 u8 vs cv::line+circle" % r,
               r"BM_StrokePaint_Ours/r:%d/real_time" % r, r"BM_StrokePaint_OpenCV/r:%d/real_time" % r, 1, 1)
          for r in (50, 500)]

# Brush dabs along one drag against the same dab centres in libmypaint
# (which renders four channels where ours renders one coverage value).
PAIRS += [Pair("brush dabs, diameter %d, hardness 50 vs libmypaint" % d, r"BM_BrushDabs_Ours/diameter:%d" % d,
               r"BM_BrushDabs_MyPaint/diameter:%d" % d, 1, 1) for d in (10, 100, 1000)]

# One blur-brush stroke (a band 300 pixels wide across a 4000 x 4000 mask,
# blurRadius 3) against the plain Gaussian of the stroke's bounding box.
PAIRS += [Pair("blur brush stroke, 4000x300 band of a 4000x4000 u8 mask, radius 3 vs GaussianBlur of the band",
               r"BM_BrushBlurStroke/real_time", r"BM_BrushBlurOpenCv/real_time", 1, 1)]

# The chroma-key smoothing stages on a 4000 x 3000 float channel.
PAIRS += [Pair("chroma-key box mean r %d, 4000x3000 float vs cv::boxFilter" % r,
               r"BM_ChromaBoxMean/%d/real_time" % r, r"BM_ChromaBoxMeanOpenCv/%d/real_time" % r, 1, 1)
          for r in range(1, 6)]
PAIRS += [Pair("chroma-key smart blur r 3, 4000x3000 float vs cv::ximgproc::guidedFilter",
               r"BM_ChromaSmartBlur/real_time", r"BM_ChromaSmartBlurOpenCv/real_time", 1, 1),
          Pair("chroma-key adapt-keys Gaussian sigma 600, 4000x3000 float vs cv::GaussianBlur",
               r"BM_ChromaAdaptGauss/iterations:1/real_time", r"BM_ChromaAdaptGaussOpenCv/iterations:1/real_time",
               1, 1)]

# The quick-selection brush's colour flood of one large flat region against
# OpenCV's fixed-range flood fill of the same pixels.
PAIRS += [Pair("colour flood 8000x8000 Lab8, flat region with noise vs cv::floodFill (4-connected, fixed range)",
               r"BM_ColorFlood_Ours/real_time", r"BM_ColorFlood_OpenCV/real_time", 1, 1)]

# Region labelling of an 8000 x 8000 map (bounds kept) against
# connectedComponentsWithStats with the same connectivity, and the quick
# selection's softened merge of the whole map against a plain 3 x 3 box blur.
PAIRS += [Pair("label components 8000x8000 %s, %d-connected vs connectedComponentsWithStats" % (name, conn),
               r"BM_RegionLabels_Ours/map:%d/conn:%d/side:8000/real_time" % (kind, conn),
               r"BM_RegionLabels_OpenCV/map:%d/conn:%d/side:8000/real_time" % (kind, conn), 1, 1)
          for kind, name, conn in ((0, "noise 45%", 4), (0, "noise 45%", 8), (1, "column serpentine", 4),
                                   (2, "row serpentine", 4))]
PAIRS += [Pair("merge map into selection 8000x8000 (3x3 mean, max) vs cv::blur 3x3",
               r"BM_ApplySelect_Ours/real_time", r"BM_ApplySelect_OpenCVBlur/real_time", 1, 1)]

# One resample of the eyedropper's loupe (box means, neighbours and the
# redrawn ring) against cv::mean of the same six boxes.
PAIRS += [Pair("loupe resample, six box means up to 101x101 of a 4000x3000 u8 RGB document vs cv::mean of the boxes",
               r"BM_Loupe_Ours/real_time", r"BM_Loupe_OpenCV/real_time", 1, 1)]

# The selection tools' shape rasterisers on 8000 x 8000: the antialiased
# ellipse inscribed in the canvas against cairo's arc fill and cv::ellipse
# (LINE_AA), and feather 50 of a 4000 x 4000 rectangle against
# cv::GaussianBlur of the same grown bounds.
PAIRS += [Pair("LZW unpacking of a 10 MB GIF code stream vs giflib's DGifGetLine",
                r"BM_Lzw_Ours/real_time", r"BM_Lzw_Giflib/real_time", 1, 1)]
PAIRS += [Pair("antialiased ellipse 8000x8000 u8 vs cairo arc fill (A8, default antialias)",
               r"BM_ShapeEllipseAA_Ours/real_time", r"BM_ShapeEllipseAA_Cairo/real_time", 1, 1),
          Pair("antialiased ellipse 8000x8000 u8 vs cv::ellipse (filled, LINE_AA)",
               r"BM_ShapeEllipseAA_Ours/real_time", r"BM_ShapeEllipseAA_OpenCV/real_time", 1, 1),
          Pair("feather 50 of a 4000x4000 rectangle in 8000x8000 u8 vs GaussianBlur of the 4300x4300 bounds",
               r"BM_ShapeFeather_Ours/real_time", r"BM_ShapeFeather_OpenCV/real_time", 1, 1)]

# The refine-edge band stages on a 4000 x 3000 mask: the edge band at three
# radii against the exact distance transform of the outline, and the
# background estimate (factor 3) against OpenCV's chain of nearest-label
# transform, fill, Gaussian and bilinear resize.
PAIRS += [Pair("refine-edge band radius %d, 4000x3000 u8 vs cv::distanceTransform (DIST_L2, precise)" % r,
               r"BM_RefineRadiusMap/%d/real_time" % r, r"BM_RefineRadiusMapOpenCv/%d/real_time" % r, 1, 1)
          for r in (10, 64, 250)]
PAIRS += [Pair("refine-edge background estimate 4000x3000 vs cv::distanceTransform (DIST_LABEL_PIXEL)"
               " + GaussianBlur + resize", r"BM_RefineBackground/real_time", r"BM_RefineBackgroundOpenCv/real_time",
               1, 1)]
# The refine-edge smoothing of a 4000 x 3000 u8 mask: strength s is (s + 1) / 2
# passes of a 3x3 trimmed median, the peer one s x s median.
PAIRS += [Pair("refine-edge smooth %d, 4000x3000 u8 vs cv::medianBlur %dx%d" % (s, s, s),
               r"BM_RefineSmooth/%d/real_time" % s, r"BM_RefineSmoothOpenCv/%d/real_time" % s, 1, 1)
          for s in (3, 5, 7)]
# The whole mask computation on the 4000 x 3000 composites, one run each
# (our pool and its one-thread twin against grabCut on the hard composite,
# on the pool on the strands one, our pool against information-flow matting
# on both).
PAIRS += [Pair("mask computation, hard composite 4000x3000 vs cv::grabCut (5 rounds)",
               r"BM_MaskCompute_Ours/strands:0/single:0/iterations:1/repeats:1/real_time",
               r"BM_MaskCompute_GrabCut/strands:0/single:0/iterations:1/repeats:1/real_time"),
          Pair("mask computation, hard composite 4000x3000, one thread vs cv::grabCut on one thread (5 rounds)",
               r"BM_MaskCompute_Ours/strands:0/single:1/iterations:1/repeats:1/real_time",
               r"BM_MaskCompute_GrabCut/strands:0/single:1/iterations:1/repeats:1/real_time", 1, 1),
          Pair("mask computation, strand composite 4000x3000 vs cv::grabCut (5 rounds)",
               r"BM_MaskCompute_Ours/strands:1/single:0/iterations:1/repeats:1/real_time",
               r"BM_MaskCompute_GrabCut/strands:1/single:0/iterations:1/repeats:1/real_time"),
          Pair("mask computation, hard composite 4000x3000 vs cv::alphamat::infoFlow on our band",
               r"BM_MaskCompute_Ours/strands:0/single:0/iterations:1/repeats:1/real_time",
               r"BM_MaskCompute_InfoFlow/strands:0/iterations:1/repeats:1/real_time"),
          Pair("mask computation, strand composite 4000x3000 vs cv::alphamat::infoFlow on our band",
               r"BM_MaskCompute_Ours/strands:1/single:0/iterations:1/repeats:1/real_time",
               r"BM_MaskCompute_InfoFlow/strands:1/iterations:1/repeats:1/real_time")]

# Circular dilation, erosion and opening of a 4000 x 3000 channel, one thread
# on both sides: against OpenCV with MORPH_ELLIPSE of size 2r + 1 (what a
# caller would use) and with our composite element (the same result).
def _morphology_pairs():
    pairs = []
    names = {8: "u8", 16: "u16", 32: "float"}
    for t in (8, 16, 32):
        for r in (3, 11, 24, 60, 251):
            args = r"type:%d/radius:%d" % (t, r)
            # The large peers run once, whatever the repetitions asked.
            peer_args = args + (r"/iterations:1(/repeats:1)?" if r >= 60 else "") + r"/real_time"
            for ours, peer, what in (("DilateCircle", "CvDilateEllipse", "dilate vs cv::dilate MORPH_ELLIPSE"),
                                     ("DilateCircle", "CvDilateComposite", "dilate vs cv::dilate composite element"),
                                     ("ErodeCircle", "CvErodeEllipse", "erode vs cv::erode MORPH_ELLIPSE"),
                                     ("ErodeCircle", "CvErodeComposite", "erode vs cv::erode composite element"),
                                     ("OpenCircle", "CvOpenEllipse", "open vs cv::morphologyEx MORPH_OPEN ellipse")):
                pairs.append(Pair("morphology 4000x3000 %s r %d: %s" % (names[t], r, what),
                                  r"BM_%s/%s/real_time" % (ours, args), r"BM_%s/%s" % (peer, peer_args), 1, 1))
    return pairs


PAIRS += _morphology_pairs()


def _transform_pairs():
    # Raster layer transform kernels on 4000x3000 opaque RGBA photo planes,
    # windows of at most 2048x2048, one thread each. At scale 0.3 ours
    # box-reduces before sampling: "area then warp" is the like-for-like pair.
    pairs = []
    xforms = ("rotate 30", "scale 1.7", "scale 0.3", "perspective")
    kernels = (("nearest", "nearest"), ("bilinear", "linear"), ("bicubic", "cubic"))
    for t, depth in (("std::uint8_t", "RGBA8"), ("std::uint16_t", "RGBA16"), ("float", "RGBAf")):
        for x, xname in enumerate(xforms):
            for k, (ours, cv) in enumerate(kernels):
                name = r"BM_Transform_%%s<%s>/xform:%d/kernel:%d/real_time" % (re.escape(t), x, k)
                warp = "warpPerspective" if x == 3 else "warpAffine"
                pairs.append(Pair("transform %s %s %s vs %s %s" % (depth, xname, ours, warp, cv),
                                  name % "Ours", name % "OpenCV", 1, 1))
                if x == 2 and k > 0:
                    pairs.append(Pair("transform %s scale 0.3 %s vs INTER_AREA by 3 then warpAffine %s"
                                      % (depth, ours, cv), name % "Ours",
                                      r"BM_Transform_OpenCVAreaThenWarp<%s>/kernel:%d/real_time" % (re.escape(t), k),
                                      1, 1))
        if t == "std::uint8_t":
            for x, xname in enumerate(xforms):
                pairs.append(Pair("transform RGBA8 %s bilinear vs pixman bilinear transform" % xname,
                                  r"BM_Transform_Ours<std::uint8_t>/xform:%d/kernel:1/real_time" % x,
                                  r"BM_Transform_PixmanBilinear/xform:%d/real_time" % x, 1, 1))
    return pairs


PAIRS += _transform_pairs()


def _adjustment_pairs():
    # Adjustment kinds' Process over a 4000x3000 RGB plane (alpha beside),
    # into another plane, against OpenCV on the same samples in a
    # three-channel Mat; one pinned thread each. Rows: (label, our kind,
    # peer benchmark, depths). Kinds append their rows at the end.
    rows = [
        ("Invert vs cv::bitwise_not", "Invert", "BitwiseNot", (8,)),
        ("Invert vs cv::subtract from max", "Invert", "SubtractFromMax", (8, 16, 32)),
        ("Brightness/Contrast vs cv::Mat::convertTo", "BrightnessContrast", "ConvertTo", (8, 16, 32)),
        ("Threshold vs cvtColor + threshold", "Threshold", "GrayThreshold", (8, 16, 32)),
        ("Posterize vs cv::LUT", "Posterize", "Lut", (8,)),
        ("Curves vs cv::LUT", "Curves", "CurvesLut", (8,)),
        ("Curves vs scalar 65536-entry LUT loop", "Curves", "CurvesScalarLut", (16,)),
        ("Levels vs cv::LUT", "Levels", "LevelsLut", (8,)),
        ("Levels vs scalar 65536-entry LUT loop", "Levels", "LevelsScalarLut", (16,)),
        ("Noise gradient map vs cv::LUT on luminance", "GradientMapNoise", "LuminanceLut", (8, 16, 32)),
        ("Noise gradient map vs cv::applyColorMap", "GradientMapNoise", "LuminanceColorMap", (8,)),
        ("Solid gradient map vs cv::LUT on luminance", "GradientMapSolid", "LuminanceLut", (8, 16, 32)),
        ("Solid gradient map vs cv::applyColorMap", "GradientMapSolid", "LuminanceColorMap", (8,)),
        ("Histogram count RGB + luminosity vs cv::calcHist x4", "HistogramCount", "CalcHist", (8,)),
        ("Hue/Saturation vs cvtColor RGB<->HLS", "HueSaturation", "HlsRoundTrip", (8, 32)),
        ("Color Balance vs per-channel cv::LUT", "ColorBalance", "PerChannelLut", (8,)),
        ("Photo Filter vs cvtColor RGB<->Lab", "PhotoFilter", "LabRoundTrip", (32,)),
        ("Photo Filter vs lcms2 sRGB->XYZ->sRGB", "PhotoFilter", "LcmsXYZRoundTrip", (32,)),
        ("Black & White vs cv::transform 1x3", "BlackAndWhite", "TransformGray", (8, 16, 32)),
        ("Exposure vs cv::pow", "Exposure", "Pow", (32,)),
        ("Exposure vs cv::LUT", "Exposure", "ExposureLut", (8,)),
        ("Vibrance/Saturation vs cvtColor HSV round trip", "VibranceSaturation", "HsvRoundTrip", (32,)),
    ]
    names = {8: "u8", 16: "u16", 32: "float"}
    pairs = []
    for label, ours, peer, depths in rows:
        for t in depths:
            pairs.append(Pair("adjust 4000x3000 RGB %s: %s" % (names[t], label),
                              r"BM_Adjust_%s/type:%d/real_time" % (ours, t),
                              r"BM_AdjustPeer_%s/type:%d/real_time" % (peer, t), 1, 1))
    return pairs


PAIRS += _adjustment_pairs()


# The drop shadow and outer glow (Spread 50) on a 4000 x 3000 antialiased
# alpha against OpenCV's threshold, MORPH_ELLIPSE dilate and GaussianBlur,
# one thread on both sides; and a 64 x 64 change against the full change.
def _effect_pairs():
    pairs = []
    names = {8: "u8", 32: "float"}
    for effect, ename in ((0, "drop shadow"), (1, "outer glow")):
        for t in (8, 32):
            for size in (20, 100):
                pairs.append(Pair("%s 4000x3000 %s Size %d Spread 50 vs threshold+dilate+GaussianBlur" % (ename, names[t], size),
                                  r"BM_EffectRender/effect:%d/type:%d/size:%d/block:0/real_time" % (effect, t, size),
                                  r"BM_CvSpreadBlur/type:%d/size:%d/real_time" % (t, size), 1, 1))
            pairs.append(Pair("%s 4000x3000 %s Size 20: 64x64 change vs full change" % (ename, names[t]),
                              r"BM_EffectRender/effect:%d/type:%d/size:20/block:1/real_time" % (effect, t),
                              r"BM_EffectRender/effect:%d/type:%d/size:20/block:0/real_time" % (effect, t), 1, 1))
    return pairs


PAIRS += _effect_pairs()

# The emboss (Smooth 3) on the same alpha against OpenCV's distance
# transforms, GaussianBlur and Sobel, one thread on both sides.
PAIRS += [Pair("emboss 4000x3000 %s Size %d vs distanceTransform+GaussianBlur+Sobel" % ({8: "u8", 32: "float"}[t], size),
               r"BM_EmbossRender/type:%d/size:%d/real_time" % (t, size),
               r"BM_CvEmboss/type:%d/size:%d/real_time" % (t, size), 1, 1)
          for t in (8, 32) for size in (8, 50)]

# The 3D LUT kernel on 4000 x 4000 RGB against OpenColorIO's CPU processor
# applying the same .cube file, one thread on both sides.
PAIRS += [Pair("3D LUT 4000x4000 %s %d nodes %s vs OpenColorIO CPU processor"
               % ({8: "u8", 32: "float"}[t], n, "trilinear" if tri else "tetrahedral"),
               r"BM_Lut3DApply/type:%d/nodes:%d/trilinear:%d/real_time" % (t, n, tri),
               r"BM_OcioLut3DApply/type:%d/nodes:%d/trilinear:%d/real_time" % (t, n, tri), 1, 1)
          for t in (8, 32) for n in (33, 65) for tri in (0, 1)]

# The colour stroke (inside, Smooth 3) on the same alpha against OpenCV's
# threshold, distanceTransform, threshold of the band and GaussianBlur, one
# thread on both sides; and a 64 x 64 change against the full change.
PAIRS += [Pair("colour stroke 4000x3000 %s Size %d vs distanceTransform+threshold+GaussianBlur" % ({8: "u8", 32: "float"}[t], size),
               r"BM_StrokeRender/type:%d/size:%d/block:0/real_time" % (t, size),
               r"BM_CvStroke/type:%d/size:%d/real_time" % (t, size), 1, 1)
          for t in (8, 32) for size in (3, 50)]
PAIRS += [Pair("colour stroke 4000x3000 %s Size 3: 64x64 change vs full change" % {8: "u8", 32: "float"}[t],
               r"BM_StrokeRender/type:%d/size:3/block:1/real_time" % t,
               r"BM_StrokeRender/type:%d/size:3/block:0/real_time" % t, 1, 1)
          for t in (8, 32)]

# The shape layers' gradient fill of a 4000 x 4000 RGBA plane, five types in
# four sample types, against pixman's gradients into a8r8g8b8, one thread on
# both sides; reflected and diamond have no pixman type and are set against
# the linear gradient.
PAIRS += [Pair("gradient fill 4000x4000 RGBA %s %s vs pixman %s gradient" % (tname, sname, peer),
               r"BM_GradientFill/type:%d/sample:%d/real_time" % (t, s),
               r"BM_PixmanGradient/type:%d/real_time" % {0: 0, 1: 1, 2: 2, 3: 0, 4: 0}[t], 1, 1)
          for t, tname, peer in ((0, "linear", "linear"), (1, "radial", "radial"), (2, "angle", "conical"),
                                 (3, "reflected", "linear"), (4, "diamond", "linear"))
          for s, sname in ((8, "u8"), (16, "u16"), (32, "float"), (64, "double"))]
# A 3000 x 3000 star filled and stroked (width 12, miter) into an RGBA shape
# raster against cairo's fill + stroke into ARGB32, and a gradient-filled
# star's render with the gradient from the fill cache against one that
# paints it; one thread on both sides.
PAIRS += [Pair("shape render 3000x3000 star fill + stroke %s vs cairo fill + stroke" % name,
               r"BM_ShapeRender/sample:%d/real_time" % bits, r"BM_CairoStar/real_time", 1, 1)
          for bits, name in ((8, "u8"), (16, "u16"))]
PAIRS += [Pair("shape render 3000x3000 gradient star: cached gradient vs painted",
               r"BM_ShapeGradientRender/cached:1/real_time", r"BM_ShapeGradientRender/cached:0/real_time", 1, 1)]

# The polar grid's 3D table (n nodes per axis) against cvtColor over 256^3
# float pixels, one thread on both sides and each side's default.
PAIRS += [Pair("polar grid table %d^3 vs cvtColor RGB2%s 256^3 float" % (n, peer),
               r"BM_PolarMakeLut/nodes:%d/threads:%d/real_time" % (n, t),
               r"BM_CvPolarPeer/lab:%d/threads:%d/real_time" % (lab, t), 1 if t else None, 1 if t else None)
          for n in (33, 65, 256) for lab, peer in ((0, "HLS"), (1, "Lab")) for t in (1, 0)]

# The SVG reader on a generated 50 MB file against libxml2's xmlTextReader
# and QXmlStreamReader visiting every node and attribute; one thread on all
# sides. The walk includes parsing every path's "d" into commands.
PAIRS += [Pair("svg tokenizer 50 MB vs libxml2 xmlTextReader", r"BM_SvgTokenize/iterations:2/real_time",
               r"BM_LibxmlTextReader/iterations:2/real_time", 1, 1),
          Pair("svg tokenizer 50 MB vs QXmlStreamReader", r"BM_SvgTokenize/iterations:2/real_time",
               r"BM_QXmlStreamReader/iterations:2/real_time", 1, 1),
          Pair("svg tokenizer + walker (paths parsed) 50 MB vs libxml2 xmlTextReader",
               r"BM_SvgTokenizeAndWalk/iterations:2/real_time", r"BM_LibxmlTextReader/iterations:2/real_time", 1, 1)]

# A drawing of many paths as drawing programs write them, read into layers
# and composited, against rsvg-convert rendering it to PNG (its own process,
# RAYON_NUM_THREADS=1); one thread each. peakMB, ms_per_1000 and
# MB_per_1000 (per 1,000 shapes) beside each side in the benchmark's output.
PAIRS += [Pair("svg drawing of %d paths, load + composite vs rsvg-convert" % n,
               r"BM_SvgDrawingOurs/%d/iterations:1/real_time" % n,
               r"BM_SvgDrawingRsvgConvert/%d/iterations:1/real_time" % n, 1, 1)
          for n in (1000, 10000, 14665)]

# The TIFF direct readers against libtiff's TIFFReadEncodedStrip (or Tile)
# plus one interleaved copy, uncompressed 4000x3000 files, one thread both sides.
PAIRS += [Pair("tiff decode 4000x3000 %s vs libtiff" % name,
               r"BM_TiffDecode_Ours/case:%d/iterations:3/real_time" % c,
               r"BM_TiffDecode_Libtiff/case:%d/iterations:3/real_time" % c, 1, 1)
          for c, name in ((0, "RGB8 strips"), (1, "RGB16 64x64 tiles MM"), (2, "gray12 strips"),
                          (3, "RGB float32 strips"), (4, "RGB8 LZW strips"), (5, "RGB16 deflate 64x64 tiles"))]
# The same with our strips and tiles decoded on the worker pool (its threads
# counter), libtiff on one thread; and the preview reader (full plane and
# preview, limit 512) on the pool against its own one-thread run.
PAIRS += [Pair("tiff decode 4000x3000 %s, pool vs libtiff" % name,
               r"BM_TiffDecode_OursPool/case:%d/iterations:3/real_time" % c,
               r"BM_TiffDecode_Libtiff/case:%d/iterations:3/real_time" % c, None, 1)
          for c, name in ((0, "RGB8 strips"), (1, "RGB16 64x64 tiles MM"), (2, "gray12 strips"),
                          (3, "RGB float32 strips"), (4, "RGB8 LZW strips"), (5, "RGB16 deflate 64x64 tiles"))]
# The TIFF writer's whole save (header, directories, profile, strips of 20
# rows, 16 for JPEG, and the thumbnail directory) against libtiff's
# TIFFWriteEncodedStrip of the same strips, both into memory, one thread.
PAIRS += [Pair("tiff save 4000x3000 RGB%d %s vs libtiff" % (bits, name),
               r"BM_TiffWrite_Ours/bits:%d/scheme:%d/iterations:2/real_time" % (bits, c),
               r"BM_TiffWrite_Libtiff/bits:%d/scheme:%d/iterations:2/real_time" % (bits, c), 1, 1)
          for bits, c, name in ((8, 0, "none"), (8, 1, "LZW"), (8, 2, "deflate"), (8, 3, "PackBits"),
                                (8, 4, "JPEG q90"), (16, 0, "none"), (16, 1, "LZW"), (16, 2, "deflate"),
                                (16, 3, "PackBits"))]
# The TIFF codecs alone: every strip of 16 rows of a 4000x3000 RGB8 picture
# encoded, ours a row at a time, libtiff a strip at a time; one thread.
PAIRS += [Pair("tiff codec encode %s 4000x3000 RGB8 vs libtiff" % name,
               r"BM_TiffCodecEncode_Ours/case:%d/iterations:3/real_time" % c,
               r"BM_TiffCodecEncode_Libtiff/case:%d/iterations:3/real_time" % c, 1, 1)
          for c, name in ((0, "LZW"), (1, "deflate"), (2, "PackBits"))]
PAIRS += [Pair("tiff preview 4000x3000 %s, pool vs one thread" % name,
               r"BM_TiffPreview_OursPool/case:%d/iterations:3/real_time" % c,
               r"BM_TiffPreview_Ours/case:%d/iterations:3/real_time" % c, None, 1)
          for c, name in ((0, "RGB8 strips"), (1, "RGB16 64x64 tiles MM"), (4, "RGB8 LZW strips"),
                          (5, "RGB16 deflate 64x64 tiles"))]

# Camera RAW files on a 24 MP synthetic DNG: the image info and a 256-pixel
# thumbnail of the format (LibRaw's development twice, as defined) against
# LibRaw's open_buffer + unpack_thumb + dcraw_make_mem_thumb, and the Bayer
# read-out against raw2image; one thread on both sides.
PAIRS += [Pair("RAW image info + thumbnail 256, 24 MP DNG vs LibRaw open_buffer+unpack_thumb+make_mem_thumb",
               r"BM_RawInfoThumbnail_Ours/iterations:2/real_time", r"BM_RawInfoThumbnail_LibRaw/real_time", 1, 1),
          Pair("RAW Bayer read-out 24 MP vs LibRaw raw2image",
               r"BM_RawReadImage_Ours/real_time", r"BM_RawReadImage_LibRaw/real_time", 1, 1)]
# The Bayer demosaicing of the 24 MP mosaic (float plane) against OpenCV's
# edge-aware demosaic of the same mosaic as 16-bit samples; one thread on
# both sides.
PAIRS += [Pair("RAW Bayer demosaic 24 MP vs OpenCV edge-aware 16-bit",
               r"BM_RawDeMosaicBayer_Ours/1/iterations:2/real_time", r"BM_RawDeMosaicBayer_OpenCvEA16/1/real_time",
               1, 1)]
# The whole RAW load (our development) against LibRaw's dcraw_process and
# dcraw_make_mem_image on the same 24 MP DNG; one thread on both sides.
PAIRS += [Pair("RAW LoadPlane 24 MP DNG vs LibRaw open_buffer+unpack+dcraw_process+make_mem_image",
               r"BM_RawLoadPlane_Ours/iterations:2/real_time", r"BM_RawDevelop_LibRaw/iterations:2/real_time", 1, 1)]

# The LUT editor's preview of a 6000x4000 picture in a 1920x1080 view: an
# edit (whole visible area) and a scroll by 256 pixels (new tiles only)
# against one ApplyLut3D over the visible area, the preview's floor; the
# pool's threads and one thread.
PAIRS += [Pair("LUT editor preview 6000x4000 in 1920x1080: %s vs ApplyLut3D over the view" % what,
               r"%s/threads:%d/manual_time" % (bm, t), r"BM_LutEditorVisibleAreaFloor/threads:%d/manual_time" % t,
               1 if t else None, 1 if t else None)
          for bm, what in (("BM_LutEditorPreviewAfterEdit", "after an edit"),
                           ("BM_LutEditorPreviewAfterScroll", "after a scroll")) for t in (0, 1)]

# Text layers: a 2000-word box (DejaVu Sans 12 pt, 1200 px wide) rendered
# whole against hb-view (HarfBuzz and cairo, a subprocess that also writes
# the PNG) drawing the same lines; its first paragraph re-rendered, the
# box under an Arc warp, and the warp's glyph bending (1000 glyphs) and
# inverse (10 000 points), each against the plain full render; one thread.
PAIRS += [Pair("text layer 2000 words full render vs hb-view (process + PNG)",
               r"BM_TextLayerRender/warp:0/paragraph:0/real_time", r"BM_HbViewText/real_time", 1, 1),
          Pair("text layer 2000 words: one paragraph vs full render",
               r"BM_TextLayerRender/warp:0/paragraph:1/real_time",
               r"BM_TextLayerRender/warp:0/paragraph:0/real_time", 1, 1),
          Pair("text layer 2000 words: Arc-warped vs plain full render",
               r"BM_TextLayerRender/warp:1/paragraph:0/real_time",
               r"BM_TextLayerRender/warp:0/paragraph:0/real_time", 1, 1),
          Pair("text warp: ApplyTextWarp on 1000 glyphs vs plain full render",
               r"BM_ApplyTextWarpGlyphs/real_time", r"BM_TextLayerRender/warp:0/paragraph:0/real_time", 1, 1),
          Pair("text warp: 10k InverseTextWarp vs plain full render",
               r"BM_InverseTextWarp/real_time", r"BM_TextLayerRender/warp:0/paragraph:0/real_time", 1, 1)]

# A TIFF load through the format registry (file to document, with the
# thumbnail preview) against libtiff's TIFFOpen + TIFFReadEncodedStrip of
# every strip, uncompressed 4000x3000 RGB; one thread on both sides.
PAIRS += [Pair("tiff registry load 4000x3000 RGB%d vs libtiff TIFFReadEncodedStrip" % bits,
               r"BM_TiffFormatLoad_Ours/bits:%d/iterations:3/real_time" % bits,
               r"BM_TiffFormatLoad_Libtiff/bits:%d/iterations:3/real_time" % bits, 1, 1)
          for bits in (8, 16)]
PAIRS += [Pair("tiff registry load 4000x3000 RGB%d, pool vs libtiff TIFFReadEncodedStrip" % bits,
               r"BM_TiffFormatLoad_OursPool/bits:%d/iterations:3/real_time" % bits,
               r"BM_TiffFormatLoad_Libtiff/bits:%d/iterations:3/real_time" % bits, None, 1)
          for bits in (8, 16)]

# The Lighten and Screen SSE2 rows against their scalar loops (SIMD level 0)
# on a 64 x 64 tile and a 4000 x 3000 channel per output type, and the rows'
# ordinary stores against streaming ones (each tile read back after it is
# written); all on one thread.
PAIRS += [Pair("%s rows vs scalar loops, %s, %s" % (mode.lower(), where, out),
               r"SeparableRows/%s/%s/%s/Rows" % (kind, mode, out),
               r"SeparableRows/%s/%s/%s/Loops" % (kind, mode, out), 1, 1)
          for mode in ("Lighten", "Screen")
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("%s rows u8 4000x3000 read back: ordinary vs streaming stores" % mode.lower(),
               r"SeparableRows/Stores/%s/u8/Ordinary" % mode, r"SeparableRows/Stores/%s/u8/Streaming" % mode, 1, 1)
          for mode in ("Lighten", "Screen")]

# The SVG writer saving 10 000 shape layers, and one 4000 x 3000 raster
# layer, against QSvgGenerator drawing the same; one thread on both sides,
# the written sizes in the "bytes" counters.
PAIRS += [Pair("svg write 10 000 shapes vs QSvgGenerator", r"BM_SvgWriteOurs/raster:0/iterations:2/real_time",
               r"BM_SvgWriteQt/raster:0/iterations:2/real_time", 1, 1),
          Pair("svg write 4000x3000 raster vs QSvgGenerator", r"BM_SvgWriteOurs/raster:1/iterations:2/real_time",
               r"BM_SvgWriteQt/raster:1/iterations:2/real_time", 1, 1)]

# The Darken SSE2 rows against their scalar loops (SIMD level 0) on a 64 x 64
# tile and a 4000 x 3000 channel per output type; Lab a/b addition and Linear
# Burn (scalar loops only) against the Darken loops on the same channel; a
# Darken Combine of a 4000 x 3000 RGBA8 layer against pixman DARKEN on
# rgba_float (the a8r8g8b8 pair is with the other Combine pairs); all on one
# thread.
PAIRS += [Pair("darken rows vs scalar loops, %s, %s" % (where, out),
               r"DarkenRows/%s/%s/Rows" % (kind, out), r"DarkenRows/%s/%s/Loops" % (kind, out), 1, 1)
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("%s loops vs darken loops, 4000x3000 channel, %s" % (mode, out),
               r"BlendLoops/Channel/%s/%s" % (mode, out), r"BlendLoops/Channel/Darken/%s" % out, 1, 1)
          for mode in ("PlusAb", "LinearBurn")
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("combine Darken %s 4000x3000 RGBA8 vs pixman DARKEN rgba_float" % alpha,
               r"Combine/ours/Darken/%s" % alpha, r"Combine/pixmanFloat/Darken/%s" % alpha, 1, 1)
          for alpha in ("opaque", "half")]

# The Overlay and Hard Light SSE2 rows against their scalar loops (SIMD
# level 0), 64 x 64 tile and 4000 x 3000 channel per output type; one thread.
PAIRS += [Pair("%s rows vs scalar loops, %s, %s" % (mode.lower(), where, out),
               r"SeparableRows/%s/%s/%s/Rows" % (kind, mode, out),
               r"SeparableRows/%s/%s/%s/Loops" % (kind, mode, out), 1, 1)
          for mode in ("Overlay", "HardLight")
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("%s rows vs scalar loops, %s, %s, %s layer" % (mode.lower(), where, out, alpha),
               r"SeparableRows/%s/%s/%s/%s/Rows" % (kind, mode, out, alpha),
               r"SeparableRows/%s/%s/%s/%s/Loops" % (kind, mode, out, alpha), 1, 1)
          for mode in ("Overlay", "HardLight")
          for kind, where in (("TileAlpha", "64x64 tile"), ("ChannelAlpha", "4000x3000 channel"))
          for out in ("u8", "u16", "float")
          for alpha in ("opaque", "sparse")]
PAIRS += [Pair("combine %s %s 4000x3000 RGBA8 vs pixman rgba_float" % (mode, alpha),
               r"Combine/ours/%s/%s" % (mode, alpha), r"Combine/pixmanFloat/%s/%s" % (mode, alpha), 1, 1)
          for mode in ("Overlay", "HardLight")
          for alpha in ("opaque", "half")]

# The Multiply rows against its scalar loops (SIMD level 0) per output type on
# a 64 x 64 tile and a 4000 x 3000 channel; Multiply's combine of a 4000 x 3000
# RGBA layer on its scalar loops (level 0) and the all-float member, against
# pixman's a8r8g8b8 and rgba_float MULTIPLY; all on one thread.
PAIRS += [Pair("multiply rows vs scalar loops, %s, %s" % (where, out),
               r"SeparableRows/%s/Multiply/%s/Rows" % (kind, out),
               r"SeparableRows/%s/Multiply/%s/Loops" % (kind, out), 1, 1)
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("combine Multiply %s 4000x3000 RGBA8 scalar loops vs pixman" % alpha,
               r"Combine/ours/Multiply/%s/level0" % alpha, r"Combine/pixman/Multiply/%s" % alpha, 1, 1)
          for alpha in ("opaque", "half")]
PAIRS += [Pair("combine Multiply %s 4000x3000 RGBA float vs pixman rgba_float" % alpha,
               r"Combine/ours/Multiply/%s/float" % alpha, r"Combine/pixman/Multiply/%s/float" % alpha, 1, 1)
          for alpha in ("opaque", "half")]

# The Soft Light SSE2 rows against their scalar loops (SIMD level 0) on a
# 64 x 64 tile and a 4000 x 3000 channel per output type, and the Soft Light
# combine of a 4000 x 3000 RGBA 8-bit layer against pixman's float pipeline
# (the a8r8g8b8 peer is in the combine pairs above); all on one thread.
PAIRS += [Pair("soft light rows vs scalar loops, %s, %s" % (where, out),
               r"SoftLightRows/%s/%s/Rows" % (kind, out), r"SoftLightRows/%s/%s/Loops" % (kind, out), 1, 1)
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("combine SoftLight %s 4000x3000 RGBA8 vs pixman rgba_float" % alpha,
               r"Combine/ours/SoftLight/%s" % alpha, r"Combine/pixmanfloat/SoftLight/%s" % alpha, 1, 1)
          for alpha in ("opaque", "half")]
PAIRS += [Pair("combine SoftLight %s 4000x3000 RGBA8, scalar loops only, vs pixman" % alpha,
               r"Combine/oursloops/SoftLight/%s" % alpha, r"Combine/pixman/SoftLight/%s" % alpha, 1, 1)
          for alpha in ("opaque", "half")]

# The Colour Burn SSE2 rows against their scalar loops (SIMD level 0) on a
# 64 x 64 tile and a 4000 x 3000 channel per output type; a Colour Burn
# Combine of a 4000 x 3000 RGBA8 layer against pixman COLOR_BURN on
# rgba_float (the a8r8g8b8 pair is with the other Combine pairs); all on one
# thread.
PAIRS += [Pair("color burn rows vs scalar loops, %s, %s" % (where, out),
               r"ColorBurnRows/%s/%s/Rows" % (kind, out), r"ColorBurnRows/%s/%s/Loops" % (kind, out), 1, 1)
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("combine ColorBurn %s 4000x3000 RGBA8 vs pixman COLOR_BURN rgba_float" % alpha,
               r"Combine/ours/ColorBurn/%s" % alpha, r"Combine/pixmanFloat/ColorBurn/%s" % alpha, 1, 1)
          for alpha in ("opaque", "half")]

# The Colour Dodge and Linear Dodge SSE2 rows against their scalar loops
# (SIMD level 0) on a 64 x 64 tile and a 4000 x 3000 channel per output type;
# a Colour Dodge Combine of a 4000 x 3000 RGBA8 layer against pixman
# COLOR_DODGE on rgba_float (the a8r8g8b8 pairs are with the other Combine
# pairs), and Linear Dodge against pixman ADD on opaque a8r8g8b8; all on one
# thread.
PAIRS += [Pair("%s rows vs scalar loops, %s, %s" % (mode, where, out),
               r"DodgeRows/%s/%s/%s/Rows" % (kind, mode, out), r"DodgeRows/%s/%s/%s/Loops" % (kind, mode, out), 1, 1)
          for mode in ("ColorDodge", "LinearDodge")
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("combine ColorDodge %s 4000x3000 RGBA8 vs pixman COLOR_DODGE %s" % (alpha, fmt),
               r"Combine/ours/ColorDodge/%s" % alpha, r"Combine/%s/ColorDodge/%s" % (peer, alpha), 1, 1)
          for alpha in ("opaque", "half")
          for peer, fmt in (("pixman", "a8r8g8b8"), ("pixmanFloat", "rgba_float"))]
PAIRS += [Pair("combine LinearDodge opaque 4000x3000 RGBA8 vs pixman ADD a8r8g8b8",
               r"Combine/ours/LinearDodge/opaque", r"Combine/pixman/LinearDodge/opaque", 1, 1)]

# The Subtract and Divide SSE2 rows against their scalar loops (SIMD level
# 0) on a 64 x 64 tile and a 4000 x 3000 channel per output type, with
# transparent, opaque and mixed alphas; the Pin Light and Hard Mix SSE2 rows
# against their loops and against the Subtract rows on the same channel. No
# peer library has these operators; all on one thread.
PAIRS += [Pair("%s rows vs scalar loops, %s, %s, %s alphas" % (mode.lower(), where, out, alphas),
               r"SubtractRows/%s/%s/%s/%s/Rows" % (kind, mode, out, alphas),
               r"SubtractRows/%s/%s/%s/%s/Loops" % (kind, mode, out, alphas), 1, 1)
          for mode in ("Subtract", "Divide")
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")
          for alphas in ("transparent", "opaque", "mixed")]
PAIRS += [Pair("%s rows vs scalar loops, 4000x3000 channel, %s, %s alphas" % (mode, out, alphas),
               r"SubtractRows/Channel/%s/%s/%s/Rows" % (name, out, alphas),
               r"SubtractRows/Channel/%s/%s/%s/Loops" % (name, out, alphas), 1, 1)
          for mode, name in (("pin light", "PinLight"), ("hard mix", "HardMix"))
          for out in ("u8", "u16", "float")
          for alphas in ("transparent", "opaque", "mixed")]
PAIRS += [Pair("%s rows vs subtract rows, 4000x3000 channel, %s, %s alphas" % (mode, out, alphas),
               r"SubtractRows/Channel/%s/%s/%s/Rows" % (name, out, alphas),
               r"SubtractRows/Channel/Subtract/%s/%s/Rows" % (out, alphas), 1, 1)
          for mode, name in (("pin light", "PinLight"), ("hard mix", "HardMix"))
          for out in ("u8", "u16", "float")
          for alphas in ("transparent", "opaque", "mixed")]

# Linear Light and Vivid Light (their rows, AVX2 where the processor has it)
# and the HSL processor with its float B plane on a 4000 x 3000 channel per
# output type, against the Normal blend's SSE2 rows on the same channel and
# against pixman OVER as a memory-bound baseline (rgba_float, and the
# a8r8g8b8 OVER of the Combine pairs); the two light families' rows against
# their loops; the four light families (Pin Light and Hard Mix too) against
# the Normal rows on one in-cache 64 x 64 tile; all on one thread.
# Informative: no like-for-like peer.
PAIRS += [Pair("%s rows vs scalar loops, 4000x3000 channel, %s" % (mode, out),
               r"LightLoops/Channel/%s/%s" % (mode, out), r"LightLoops/Channel/%s/%s/Loops" % (mode, out), 1, 1)
          for mode in ("LinearLight", "VividLight")
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("%s vs normal blend rows, 4000x3000 channel, %s" % (mode, out),
               r"LightLoops/Channel/%s/%s" % (mode, out), r"LightLoops/Channel/NormalRows/%s" % out, 1, 1)
          for mode in ("LinearLight", "VividLight", "HSL")
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("%s vs normal blend rows, 64x64 tile, %s" % (mode, out),
               r"LightLoops/Tile/%s/%s" % (mode, out), r"LightLoops/Tile/NormalRows/%s" % out, 1, 1)
          for mode in ("LinearLight", "VividLight", "PinLight", "HardMix")
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("%s vs normal blend rows, 4000x3000 channel, %s" % (mode, out),
               r"LightLoops/Channel/%s/%s" % (mode, out), r"LightLoops/Channel/NormalRows/%s" % out, 1, 1)
          for mode in ("PinLight", "HardMix")
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("%s %s channel vs pixman OVER %s 4000x3000" % (mode, out, fmt),
               r"LightLoops/Channel/%s/%s" % (mode, out), peer, 1, 1)
          for mode in ("LinearLight", "VividLight", "HSL")
          for out, fmt, peer in (("u8", "a8r8g8b8", r"Combine/pixman/Normal/half"),
                                 ("float", "rgba_float", r"LightLoops/PixmanFloat/Over/half"))]

# The Difference and Exclusion SSE2 rows against their scalar loops (SIMD
# level 0) on a 64 x 64 tile and a 4000 x 3000 channel per output type;
# Difference and Exclusion Combines of a 4000 x 3000 RGBA8 layer against
# pixman DIFFERENCE and EXCLUSION on a8r8g8b8 (Difference's a8r8g8b8 pair is
# with the other Combine pairs) and on rgba_float; all on one thread.
PAIRS += [Pair("%s rows vs scalar loops, %s, %s" % (mode.lower(), where, out),
               r"DiffExclRows/%s/%s/%s/Rows" % (kind, mode, out), r"DiffExclRows/%s/%s/%s/Loops" % (kind, mode, out),
               1, 1)
          for mode in ("Difference", "Exclusion")
          for kind, where in (("Tile", "64x64 tile"), ("Channel", "4000x3000 channel"))
          for out in ("u8", "u16", "float")]
PAIRS += [Pair("combine Exclusion %s 4000x3000 RGBA8 vs pixman EXCLUSION a8r8g8b8" % alpha,
               r"Combine/ours/Exclusion/%s" % alpha, r"Combine/pixman/Exclusion/%s" % alpha, 1, 1)
          for alpha in ("opaque", "half")]
PAIRS += [Pair("combine %s %s 4000x3000 RGBA8 vs pixman %s rgba_float" % (mode, alpha, mode.upper()),
               r"Combine/ours/%s/%s" % (mode, alpha), r"Combine/pixmanFloat/%s/%s" % (mode, alpha), 1, 1)
          for mode in ("Difference", "Exclusion")
          for alpha in ("opaque", "half")]

# Saving the 4000 x 3000 RGB 8-bit document of 8 layers as PSD (PackBits)
# against Magick++ writing the same merged image and layers, one thread each.
PAIRS += [Pair("PSD save 4000x3000 RGB8 8 layers RLE vs Magick++ writeImages",
               r"BM_PsdSave_EightLayersRle/iterations:3/real_time",
               r"BM_MagickWrite_EightLayersRle/iterations:3/real_time", 1, 1)]

# The layered PSD load (LoadData: 8 raster layers of 3000 x 2000 with
# transparency and masks in a 4000 x 3000 RGB 8-bit file, the merged image
# left unread) against Magick++ readImages (merged image and every layer);
# one thread each; peakMB beside each side in the benchmark's output.
PAIRS += [Pair("PSD LoadData 8 layers %s, 4000x3000 RGB8 vs Magick++ readImages" % what,
               r"BM_PsdLoadData_8Layers_%s" % key, r"BM_MagickReadImages_8Layers_%s" % key, 1, 1)
          for key, what in (("Rle", "PackBits"), ("Zip", "deflate"))]

NOTES = (
    "threads: what each side may use (our pool's width, OpenCV's count; 1 for single-threaded code).",
    "  A 1/1 row limits both sides to one thread (our pool reporting one hardware thread,",
    "  cv::setNumThreads(1)); benchmarks using bench/BenchThreads.h also pin that thread to its core.",
    "ours/peer: time ours / time peer, below 1 ours is faster.",
    "(1) compile-time formatters: a conversion chosen when the program is built, which lcms2 has no",
    "    counterpart of; the run-time rows are what a caller gets and the like-for-like figure.",
    "(2) lcms2 does not precalculate float formats: its float path is unoptimised; compare 16-bit Lab.",
    "(3) pyrDown filters with a 5x5 Gaussian, more work than our 2x2 mean: not like for like;",
    "    resize with INTER_AREA by 2 is the 2x2 mean.",
)

_UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def keep_threads_counter(pairs):
    # A benchmark object holds the library's own "threads" (how many threads
    # run the benchmark body: 1 here) and, after it, our counter of the same
    # name. The second one is the counter.
    d = {}
    for key, value in pairs:
        if key == "threads" and key in d:
            d["threads_counter"] = value
        else:
            d[key] = value
    return d


def load_json(text):
    return json.loads(text, object_pairs_hook=keep_threads_counter)


def list_benchmarks(bench):
    out = subprocess.run([bench, "--benchmark_list_tests=true"], check=True, stdout=subprocess.PIPE,
                         universal_newlines=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


def ere_escape(name):
    # The benchmark library matches its filter as a POSIX extended or
    # ECMAScript expression; escape what either treats specially.
    return re.sub(r"([\\.^$|?*+()\[\]{}])", r"\\\1", name)


def selected_pairs(pattern):
    """The pairs whose label or benchmark names contain a match of pattern
    (all of them without one)."""
    if not pattern:
        return list(PAIRS)
    expression = re.compile(pattern)
    return [p for p in PAIRS
            if expression.search(p.label) or expression.search(p.ours.pattern) or expression.search(p.peer.pattern)]


def run_benchmarks(bench, min_time, repetitions, pairs):
    names = list_benchmarks(bench)
    wanted = [n for n in names if any(p.ours.fullmatch(n) or p.peer.fullmatch(n) for p in pairs)]
    if not wanted:
        return {"benchmarks": []}
    # The report goes to a file of its own: whatever a benchmark prints on
    # stdout cannot break the JSON.
    out = tempfile.NamedTemporaryFile(prefix="bench-report-", suffix=".json", delete=False)
    out.close()
    command = [bench, "--benchmark_filter=^(" + "|".join(ere_escape(n) for n in wanted) + ")$",
               "--benchmark_out=" + out.name, "--benchmark_out_format=json", "--benchmark_min_time=%g" % min_time]
    if repetitions > 1:
        command += ["--benchmark_repetitions=%d" % repetitions, "--benchmark_report_aggregates_only=true"]
    print("running %d benchmarks (%d repetitions, min time %g s each)..." % (len(wanted), repetitions, min_time),
          file=sys.stderr, flush=True)
    result = subprocess.run(command, stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        print("ilvex-bench exited with %d; the table shows what it reported" % result.returncode, file=sys.stderr)
    with open(out.name) as f:
        text = f.read()
    os.unlink(out.name)
    try:
        report = load_json(text)
        report["_raw"] = text  # saved as written, duplicate keys and all
        return report
    except ValueError:
        print("ilvex-bench wrote no readable JSON", file=sys.stderr)
        return {"benchmarks": []}


def collect(report):
    """name -> (milliseconds, threads or None): the median of repetitions when
    aggregates were reported, else the one run."""
    runs = {}
    medians = {}
    for b in report.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b.get("name"))
        scale = _UNIT_TO_MS.get(b.get("time_unit", "ns"), 1e-6)
        value = (float(b["real_time"]) * scale, b.get("threads_counter"))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = value
        else:
            runs.setdefault(name, value)
    runs.update(medians)
    return runs


def threads_text(value, fallback):
    if value is None:
        value = fallback
    if value is None:
        return "?"
    return "%d" % round(float(value))


def time_text(ms):
    if ms is None:
        return "n/a"
    if ms >= 100:
        return "%.0f ms" % ms
    if ms >= 1:
        return "%.2f ms" % ms
    return "%.1f us" % (ms * 1e3)


def find(results, pattern):
    matches = [name for name in results if pattern.fullmatch(name)]
    return results[sorted(matches)[0]] if matches else None


def pair_figures(results, p):
    """(ours ms, peer ms, threads text, ratio or None) of one pair in one run."""
    ours = find(results, p.ours)
    peer = find(results, p.peer)
    ours_ms = ours[0] if ours else None
    peer_ms = peer[0] if peer else None
    threads = "%s/%s" % (threads_text(ours[1] if ours else None, p.ours_threads),
                         threads_text(peer[1] if peer else None, p.peer_threads))
    ratio = ours_ms / peer_ms if ours_ms is not None and peer_ms else None
    return ours_ms, peer_ms, threads, ratio


def ratio_text(ratio):
    return "n/a" if ratio is None else "%.2f" % ratio


def print_table(results, context, before=None, pairs=PAIRS):
    """With before (the results of an earlier run), a column shows that run's
    ratio of the same pair, so two builds compare like with like; a pair whose
    thread counts differ between the runs is marked with *."""
    rows = []
    for p in pairs:
        ours_ms, peer_ms, threads, ratio = pair_figures(results, p)
        row = (p.label, threads, time_text(ours_ms), time_text(peer_ms), ratio_text(ratio))
        if before is not None:
            _, _, old_threads, old_ratio = pair_figures(before, p)
            mark = ("*" if old_ratio is not None and ratio is not None and "?" not in old_threads
                    and old_threads != threads else "")
            row = row[:4] + (ratio_text(old_ratio) + mark,) + row[4:]
        rows.append(row)

    header = ("pair", "threads ours/peer", "ours", "peer", "ours/peer")
    if before is not None:
        header = header[:4] + ("before",) + header[4:]
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    if context:
        print("ilvex-bench on %s CPUs at %s MHz, load %s; times are wall-clock (median when repeated)"
              % (context.get("num_cpus", "?"), context.get("mhz_per_cpu", "?"),
                 " ".join("%.2f" % x for x in context.get("load_avg", [])) or "?"))
    line = "  ".join(h.ljust(widths[i]) if i == 0 else h.rjust(widths[i]) for i, h in enumerate(header))
    print(line)
    print("-" * len(line))
    for r in rows:
        print("  ".join(c.ljust(widths[i]) if i == 0 else c.rjust(widths[i]) for i, c in enumerate(r)))
    print()
    for note in NOTES:
        print(note)
    if before is not None:
        print("before: ours/peer of the same pair in the run given by --before (* its thread counts differ; ? when that run did not state them).")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default="build/bench/ilvex-bench", help="the ilvex-bench executable")
    parser.add_argument("--json", help="print the table of this earlier JSON output instead of running")
    parser.add_argument("--save", help="also write the run's JSON output to this file")
    parser.add_argument("--min-time", type=float, default=0.2, help="minimum seconds per benchmark repetition")
    parser.add_argument("--repetitions", type=int, default=3, help="repetitions per benchmark (median shown)")
    parser.add_argument("--before", help="an earlier run's JSON output (--save): its ratios go in a column beside")
    parser.add_argument("--pairs", help="only the pairs whose label or benchmark names match this regular expression")
    args = parser.parse_args()
    pairs = selected_pairs(args.pairs)
    if not pairs:
        print("no pair matches %r" % args.pairs, file=sys.stderr)
        return 1

    if args.json:
        with open(args.json) as f:
            report = load_json(f.read())
    else:
        if not os.access(args.bench, os.X_OK):
            print("%s not found: build the ilvex-bench target first" % args.bench, file=sys.stderr)
            return 1
        if os.environ.get("ILVEX_OVERRIDE_THREADS"):
            print("note: ILVEX_OVERRIDE_THREADS=%s limits the pool of the default-thread runs"
                  % os.environ["ILVEX_OVERRIDE_THREADS"], file=sys.stderr)
        report = run_benchmarks(args.bench, args.min_time, args.repetitions, pairs)
        if args.save:
            with open(args.save, "w") as f:
                f.write(report.pop("_raw", ""))
    before = None
    if args.before:
        with open(args.before) as f:
            before = collect(load_json(f.read()))
    print_table(collect(report), report.get("context"), before, pairs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
