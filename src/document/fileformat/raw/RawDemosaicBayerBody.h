// The row stages of the Bayer operation on planar rows, for the regular
// 2 x 2 patterns, written once for a vector type V and included into one
// namespace per instruction set (RawDemosaicBayerRows.cpp). Each stage does
// the arithmetic of the interleaved reference stage (RawDemosaicBayer.cpp)
// in the same order and precision, a vector of columns at a time, so both
// give the same bits.
//
// Why the columns of one vector may be computed together although the
// reference walks them one by one in place: in every stage the sites that
// are written (green sites or the others of the row, one component or two)
// are never read by the same stage at another column. The last vector of a
// row may reach past the width into the margins and the padding; the
// margins are copied afresh at the stage's end, as the reference does, and
// the one stage without that copy (red and blue at green) puts back the
// margin values it overwrote.
//
// Expects: V (the vector type and its operations), PlanarBayer (the rings
// and the row kinds) and StripPass (the strips) in the enclosing namespace.

// G: the lanes of the row's green sites. Writes v where m is set.
inline void Put(float* p, typename V::F m, typename V::F v)
{
    V::store(p, V::sel(m, v, V::load(p)));
}

inline typename V::F Weights(typename V::F d)
{
    return V::div(V::set1(1.f), V::add(V::set1(1.f), V::mul(V::set1(127.5f), d)));
}

inline typename V::F Half(typename V::F a, typename V::F b)
{
    return V::mul(V::add(a, b), V::set1(0.5f));
}

inline void GreenDifferences(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const float* gu = p.img(r - 1, 1);
    const float* gc = p.img(r, 1);
    const float* gd = p.img(r + 1, 1);
    const float* s = p.img(r, kind.k);
    float* h[3] = {p.dh(r, 0), p.dh(r, 1), p.dh(r, 2)};
    float* v[3] = {p.dv(r, 0), p.dv(r, 1), p.dv(r, 2)};
    const F green = V::parity(kind.pg);
    const F zero = V::zero();
    for (int c = 0; c < p.width(); c += V::N) {
        const F sv = V::load(s + c);
        const F hh = V::sub(sv, Half(V::load(gc + c - 1), V::load(gc + c + 1)));
        const F vv = V::sub(sv, Half(V::load(gu + c), V::load(gd + c)));
        V::store(h[1] + c, V::sel(green, zero, hh));
        V::store(v[1] + c, V::sel(green, zero, vv));
        V::store(h[0] + c, zero);
        V::store(h[2] + c, zero);
        V::store(v[0] + c, zero);
        V::store(v[2] + c, zero);
    }
    p.dhMargins(r);
    p.dvMargins(r);
}

inline void GreenSiteDifferences(PlanarBayer& p, int r, bool vertical)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const float* gu = p.diff(vertical, r - 1, 1);
    const float* gc = p.diff(vertical, r, 1);
    const float* gd = p.diff(vertical, r + 1, 1);
    float* xk = p.diff(vertical, r, kind.k);
    float* xo = p.diff(vertical, r, 2 - kind.k);
    const F green = V::parity(kind.pg);
    const F sign = V::set1(-0.f);
    for (int c = 0; c < p.width(); c += V::N) {
        const F hv = V::bxor(sign, Half(V::load(gc + c - 1), V::load(gc + c + 1)));
        const F vv = V::bxor(sign, Half(V::load(gu + c), V::load(gd + c)));
        Put(xk + c, green, hv);
        Put(xo + c, green, vv);
    }
    if (vertical)
        p.dvMargins(r);
    else
        p.dhMargins(r);
}

inline void CrossDifferences(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k, o = 2 - kind.k;
    const float* hk = p.dh(r, k);
    const float* ho = p.dh(r, o);
    const float* vuk = p.dv(r - 1, k);
    const float* vuo = p.dv(r - 1, o);
    const float* vdk = p.dv(r + 1, k);
    const float* vdo = p.dv(r + 1, o);
    float* hkw = p.dh(r, k);
    float* how = p.dh(r, o);
    float* vkw = p.dv(r, k);
    float* vow = p.dv(r, o);
    const F other = V::parity(1 - kind.pg);
    const F zero = V::zero();
    const F half = V::set1(0.5f);
    for (int c = 0; c < p.width(); c += V::N) {
        const F hr = V::sub(V::load(ho + c + 1), V::load(hk + c + 1));
        const F hl = V::sub(V::load(ho + c - 1), V::load(hk + c - 1));
        const F hv = V::mul(V::add(hr, hl), half);
        const F vd = V::sub(V::load(vdo + c), V::load(vdk + c));
        const F vu = V::sub(V::load(vuo + c), V::load(vuk + c));
        const F vv = V::mul(V::add(vd, vu), half);
        Put(hkw + c, other, zero);
        Put(vkw + c, other, zero);
        Put(how + c, other, hv);
        Put(vow + c, other, vv);
    }
    p.dhMargins(r);
    p.dvMargins(r);
}

inline void Gradients(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const float* h[3] = {p.dh(r, 0), p.dh(r, 1), p.dh(r, 2)};
    const float* vu[3] = {p.dv(r - 1, 0), p.dv(r - 1, 1), p.dv(r - 1, 2)};
    const float* vd[3] = {p.dv(r + 1, 0), p.dv(r + 1, 1), p.dv(r + 1, 2)};
    float* gh = p.gh();
    float* gv = p.gv();
    const int w = p.width();
    for (int c = 0; c < w; c += V::N) {
        F a = V::zero(), b = V::zero();
        for (int k = 0; k < 3; ++k) {
            a = V::add(a, V::abs(V::sub(V::load(h[k] + c + 1), V::load(h[k] + c - 1))));
            b = V::add(b, V::abs(V::sub(V::load(vd[k] + c), V::load(vu[k] + c))));
        }
        V::store(gh + c, a);
        V::store(gv + c, b);
    }
    gh[-1] = gh[1];
    gh[w] = gh[w - 2];
    gv[-1] = gv[1];
    gv[w] = gv[w - 2];
    float* sh = p.sh(r);
    float* sv = p.sv(r);
    for (int c = 0; c < w; c += V::N) {
        V::store(sh + c, V::add(V::add(V::load(gh + c - 1), V::load(gh + c)), V::load(gh + c + 1)));
        V::store(sv + c, V::add(V::add(V::load(gv + c - 1), V::load(gv + c)), V::load(gv + c + 1)));
    }
}

inline void DecideAndGreen(PlanarBayer& p, int r, bool clamp)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k;
    const float* shu = p.sh(r - 1);
    const float* shc = p.sh(r);
    const float* shd = p.sh(r + 1);
    const float* svu = p.sv(r - 1);
    const float* svc = p.sv(r);
    const float* svd = p.sv(r + 1);
    float* dec = p.decisions(r);
    const float* ku2 = p.img(r - 2, k);
    const float* gu = p.img(r - 1, 1);
    const float* kc = p.img(r, k);
    float* gc = p.img(r, 1);
    const float* gd = p.img(r + 1, 1);
    const float* kd2 = p.img(r + 2, k);
    const F other = V::parity(1 - kind.pg);
    const F half = V::set1(0.5f);
    for (int c = 0; c < p.width(); c += V::N) {
        const F vs = V::add(V::add(V::load(svu + c), V::load(svc + c)), V::load(svd + c));
        const F hs = V::add(V::add(V::load(shu + c), V::load(shc + c)), V::load(shd + c));
        const F horizontal = V::gt(vs, hs);
        V::store(dec + c, horizontal);

        const F s = V::load(kc + c);
        const F ga = V::sel(horizontal, V::load(gc + c - 1), V::load(gu + c));
        const F gb = V::sel(horizontal, V::load(gc + c + 1), V::load(gd + c));
        const F fa = V::sel(horizontal, V::load(kc + c - 2), V::load(ku2 + c));
        const F fb = V::sel(horizontal, V::load(kc + c + 2), V::load(kd2 + c));
        const F dg = V::abs(V::sub(ga, gb));
        const F wa = Weights(V::add(dg, V::abs(V::sub(fa, s))));
        const F wb = Weights(V::add(dg, V::abs(V::sub(fb, s))));
        const F ta = V::mul(wa, V::sub(ga, V::mul(V::add(s, fa), half)));
        const F tb = V::mul(wb, V::sub(gb, V::mul(V::add(s, fb), half)));
        F g = V::add(s, V::div(V::add(ta, tb), V::add(wa, wb)));
        if (clamp)
            g = V::max0(g);
        Put(gc + c, other, g);
    }
    p.imgMargins(r);
}

inline void OppositeColour(PlanarBayer& p, int r, bool clamp)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k, o = 2 - kind.k;
    const float* ku2 = p.img(r - 2, k);
    const float* ou = p.img(r - 1, o);
    const float* gu = p.img(r - 1, 1);
    const float* kc = p.img(r, k);
    const float* gc = p.img(r, 1);
    float* oc = p.img(r, o);
    const float* od = p.img(r + 1, o);
    const float* gd = p.img(r + 1, 1);
    const float* kd2 = p.img(r + 2, k);
    const F other = V::parity(1 - kind.pg);
    for (int c = 0; c < p.width(); c += V::N) {
        const F s = V::load(kc + c);
        const F ulo = V::load(ou + c - 1), uro = V::load(ou + c + 1);
        const F llo = V::load(od + c - 1), lro = V::load(od + c + 1);
        const F d1 = V::abs(V::sub(ulo, lro));
        const F d2 = V::abs(V::sub(llo, uro));
        const F wul = Weights(V::add(d1, V::abs(V::sub(V::load(ku2 + c - 2), s))));
        const F wlr = Weights(V::add(d1, V::abs(V::sub(V::load(kd2 + c + 2), s))));
        const F wll = Weights(V::add(d2, V::abs(V::sub(V::load(kd2 + c - 2), s))));
        const F wur = Weights(V::add(d2, V::abs(V::sub(V::load(ku2 + c + 2), s))));
        F sum = V::mul(wul, V::sub(ulo, V::load(gu + c - 1)));
        sum = V::add(sum, V::mul(wlr, V::sub(lro, V::load(gd + c + 1))));
        sum = V::add(sum, V::mul(wll, V::sub(llo, V::load(gd + c - 1))));
        sum = V::add(sum, V::mul(wur, V::sub(uro, V::load(gu + c + 1))));
        const F weights = V::add(V::add(V::add(wul, wlr), wll), wur);
        F x = V::add(V::load(gc + c), V::div(sum, weights));
        if (clamp)
            x = V::max0(x);
        Put(oc + c, other, x);
    }
    p.imgMargins(r);
}

inline void RedBlueAtGreen(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k, o = 2 - kind.k;
    const float* dec = p.decisions(r);
    const float* gu2 = p.img(r - 2, 1);
    const float* up[3] = {p.img(r - 1, 0), p.img(r - 1, 1), p.img(r - 1, 2)};
    float* cur[3] = {p.img(r, 0), p.img(r, 1), p.img(r, 2)};
    const float* dn[3] = {p.img(r + 1, 0), p.img(r + 1, 1), p.img(r + 1, 2)};
    const float* gd2 = p.img(r + 2, 1);
    const int w = p.width();
    // The reference leaves the margins as the last copy made them.
    const float keep[4] = {cur[k][w], cur[k][w + 1], cur[o][w], cur[o][w + 1]};
    const F green = V::parity(kind.pg);
    for (int c = 0; c < w; c += V::N) {
        const F horizontal = V::load(dec + c);
        F a[3], b[3];
        for (int j = 0; j < 3; ++j) {
            a[j] = V::sel(horizontal, V::load(cur[j] + c - 1), V::load(up[j] + c));
            b[j] = V::sel(horizontal, V::load(cur[j] + c + 1), V::load(dn[j] + c));
        }
        const F g2a = V::sel(horizontal, V::load(cur[1] + c - 2), V::load(gu2 + c));
        const F g2b = V::sel(horizontal, V::load(cur[1] + c + 2), V::load(gd2 + c));
        const F g0 = V::load(cur[1] + c);
        const F d = V::sel(horizontal, V::abs(V::sub(a[k], b[k])), V::abs(V::sub(a[o], b[o])));
        const F wa = Weights(V::add(d, V::abs(V::sub(g2a, g0))));
        const F wb = Weights(V::add(d, V::abs(V::sub(g2b, g0))));
        const F weights = V::add(wa, wb);
        const F vk = V::max0(V::add(
            g0, V::div(V::add(V::mul(wa, V::sub(a[k], a[1])), V::mul(wb, V::sub(b[k], b[1]))), weights)));
        const F vo = V::max0(V::add(
            g0, V::div(V::add(V::mul(wa, V::sub(a[o], a[1])), V::mul(wb, V::sub(b[o], b[1]))), weights)));
        Put(cur[k] + c, green, vk);
        Put(cur[o] + c, green, vo);
    }
    cur[k][w] = keep[0];
    cur[k][w + 1] = keep[1];
    cur[o][w] = keep[2];
    cur[o][w + 1] = keep[3];
}

inline void RunPlanarBayer(StripPass& p)
{
    p.run(PlanarBayer::Stages{&GreenDifferences, &GreenSiteDifferences, &CrossDifferences, &Gradients,
                              &DecideAndGreen, &OppositeColour, &RedBlueAtGreen});
}
