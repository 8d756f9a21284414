// The row stages of the Bayer operation on planar rows, for the regular
// 2 x 2 patterns, written once for a vector type V and included into one
// namespace per instruction set (RawDemosaicBayerRows.cpp). Each stage does
// the arithmetic of the interleaved reference stage (RawDemosaicBayer.cpp)
// in the same order and precision, a vector of columns at a time, so both
// give the same bits.
//
// Every component row is held as two half rows, its even and its odd
// columns (PlanarBayer::half), so that a stage that works on the green
// sites of a row, or on the others, fills whole vectors: in a row of a
// regular cell one parity holds the green sites, the other the red or blue
// ones. The neighbours at c - 1 and c + 1 of column c = 2i + p lie in the
// other half at i - 1 + p and i + p, those at c - 2 and c + 2 in the same
// half at i - 1 and i + 1.
//
// Why the columns of one vector may be computed together although the
// reference walks them one by one in place: every stage writes one half of
// a component row and reads that row only in the other half, or reads
// other components or rows. The last vector of a half row may reach past
// its end into the margin and the padding; the margins are copied afresh at
// the stage's end, as the reference does, and the one stage without that
// copy (red and blue at green) puts back the margin values it overwrote.
//
// Expects: V (the vector type and its operations), PlanarBayer (the rings
// and the row kinds) and StripPass (the strips) in the enclosing namespace.

inline typename V::F Weights(typename V::F d)
{
    return V::div(V::set1(1.f), V::add(V::set1(1.f), V::mul(V::set1(127.5f), d)));
}

inline typename V::F Half(typename V::F a, typename V::F b)
{
    return V::mul(V::add(a, b), V::set1(0.5f));
}

// Only the green components at the red and blue sites: the red and blue
// ones of both halves are written by the two stages after it before
// anything reads them (the reference clears them here first), and the
// green ones at the green sites, which the reference sets to 0, are never
// read (the sums of the gradients leave out their |0 - 0| terms, the other
// stages read other components there).
//
// Each stage copies the margins of the half rows it writes only: the other
// half rows keep the margins their own writer copied, which are the values
// the reference's copy of every margin gives them again.
inline void GreenDifferences(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int q = 1 - kind.pg; // the half of the red or blue sites
    const float* gl = p.img(r, 1, kind.pg) + q - 1;
    const float* gr = p.img(r, 1, kind.pg) + q;
    const float* gu = p.img(r - 1, 1, q);
    const float* gd = p.img(r + 1, 1, q);
    const float* s = p.img(r, kind.k, q);
    float* h1 = p.dh(r, 1, q);
    float* v1 = p.dv(r, 1, q);
    for (int i = 0; i < p.count(q); i += V::N) {
        const F sv = V::load(s + i);
        V::store(h1 + i, V::sub(sv, Half(V::load(gl + i), V::load(gr + i))));
        V::store(v1 + i, V::sub(sv, Half(V::load(gu + i), V::load(gd + i))));
    }
    p.margins(h1, q);
    p.margins(v1, q);
}

inline void GreenSiteDifferences(PlanarBayer& p, int r, bool vertical)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int pg = kind.pg, q = 1 - pg;
    const float* gl = p.diff(vertical, r, 1, q) + pg - 1;
    const float* gr = p.diff(vertical, r, 1, q) + pg;
    const float* gu = p.diff(vertical, r - 1, 1, pg);
    const float* gd = p.diff(vertical, r + 1, 1, pg);
    float* xk = p.diff(vertical, r, kind.k, pg);
    float* xo = p.diff(vertical, r, 2 - kind.k, pg);
    const F sign = V::set1(-0.f);
    for (int i = 0; i < p.count(pg); i += V::N) {
        V::store(xk + i, V::bxor(sign, Half(V::load(gl + i), V::load(gr + i))));
        V::store(xo + i, V::bxor(sign, Half(V::load(gu + i), V::load(gd + i))));
    }
    p.margins(xk, pg);
    p.margins(xo, pg);
}

// The reference clears the row's own colour at its sites here; nothing
// reads it there (the gradients leave out those |0 - 0| terms), so it is
// not written.
inline void CrossDifferences(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k, o = 2 - kind.k;
    const int pg = kind.pg, q = 1 - pg;
    const float* hk = p.dh(r, k, pg);
    const float* ho = p.dh(r, o, pg);
    const float* vuk = p.dv(r - 1, k, q);
    const float* vuo = p.dv(r - 1, o, q);
    const float* vdk = p.dv(r + 1, k, q);
    const float* vdo = p.dv(r + 1, o, q);
    float* how = p.dh(r, o, q);
    float* vow = p.dv(r, o, q);
    const F half = V::set1(0.5f);
    for (int i = 0; i < p.count(q); i += V::N) {
        const F hr = V::sub(V::load(ho + i + q), V::load(hk + i + q));
        const F hl = V::sub(V::load(ho + i + q - 1), V::load(hk + i + q - 1));
        const F hv = V::mul(V::add(hr, hl), half);
        const F vd = V::sub(V::load(vdo + i), V::load(vdk + i));
        const F vu = V::sub(V::load(vuo + i), V::load(vuk + i));
        const F vv = V::mul(V::add(vd, vu), half);
        V::store(how + i, hv);
        V::store(vow + i, vv);
    }
    p.margins(how, q);
    p.margins(vow, q);
}

// Of the three terms of a sum one is |0 - 0|: the component that is 0 at
// the sites it differences (green at the green sites, the row's own colour
// at the others, where the cross differences cleared it). The sum starts
// at 0 and its terms are never negative, so leaving that term out gives
// the same bits.
inline void Gradients(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int pg = kind.pg, k = kind.k;
    for (int hp = 0; hp < 2; ++hp) {
        const int other = 1 - hp;
        // The horizontal neighbours lie in the other half of row r, the
        // vertical ones in this half of rows r - 1 and r + 1; the sites of
        // those are green where the other half is pg.
        const int skipH = other == pg ? 1 : k;
        const int skipV = hp == pg ? 2 - k : 1;
        const float* h[2];
        const float* vu[2];
        const float* vd[2];
        for (int c = 0, n = 0; c < 3; ++c)
            if (c != skipH)
                h[n++] = p.dh(r, c, other);
        for (int c = 0, n = 0; c < 3; ++c)
            if (c != skipV) {
                vu[n] = p.dv(r - 1, c, hp);
                vd[n++] = p.dv(r + 1, c, hp);
            }
        float* gh = p.gh(hp);
        float* gv = p.gv(hp);
        for (int i = 0; i < p.count(hp); i += V::N) {
            const F a0 = V::abs(V::sub(V::load(h[0] + i + hp), V::load(h[0] + i + hp - 1)));
            const F a1 = V::abs(V::sub(V::load(h[1] + i + hp), V::load(h[1] + i + hp - 1)));
            const F b0 = V::abs(V::sub(V::load(vd[0] + i), V::load(vu[0] + i)));
            const F b1 = V::abs(V::sub(V::load(vd[1] + i), V::load(vu[1] + i)));
            V::store(gh + i, V::add(a0, a1));
            V::store(gv + i, V::add(b0, b1));
        }
    }
    p.gradientMargins();
    for (int hp = 0; hp < 2; ++hp) {
        const int other = 1 - hp;
        const float* ghc = p.gh(hp);
        const float* gho = p.gh(other);
        const float* gvc = p.gv(hp);
        const float* gvo = p.gv(other);
        float* sh = p.sh(r, hp);
        float* sv = p.sv(r, hp);
        for (int i = 0; i < p.count(hp); i += V::N) {
            V::store(sh + i, V::add(V::add(V::load(gho + i + hp - 1), V::load(ghc + i)), V::load(gho + i + hp)));
            V::store(sv + i, V::add(V::add(V::load(gvo + i + hp - 1), V::load(gvc + i)), V::load(gvo + i + hp)));
        }
    }
}

inline void DecideAndGreen(PlanarBayer& p, int r, bool clamp)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k;
    const int pg = kind.pg, q = 1 - pg;
    for (int hp = 0; hp < 2; ++hp) {
        const float* shu = p.sh(r - 1, hp);
        const float* shc = p.sh(r, hp);
        const float* shd = p.sh(r + 1, hp);
        const float* svu = p.sv(r - 1, hp);
        const float* svc = p.sv(r, hp);
        const float* svd = p.sv(r + 1, hp);
        float* dec = p.decisions(r, hp);
        for (int i = 0; i < p.count(hp); i += V::N) {
            const F vs = V::add(V::add(V::load(svu + i), V::load(svc + i)), V::load(svd + i));
            const F hs = V::add(V::add(V::load(shu + i), V::load(shc + i)), V::load(shd + i));
            V::store(dec + i, V::gt(vs, hs));
        }
    }
    const float* dec = p.decisions(r, q);
    const float* ku2 = p.img(r - 2, k, q);
    const float* gu = p.img(r - 1, 1, q);
    const float* kc = p.img(r, k, q);
    const float* gl = p.img(r, 1, pg) + q - 1;
    const float* gr = p.img(r, 1, pg) + q;
    float* gc = p.img(r, 1, q);
    const float* gd = p.img(r + 1, 1, q);
    const float* kd2 = p.img(r + 2, k, q);
    const F half = V::set1(0.5f);
    for (int i = 0; i < p.count(q); i += V::N) {
        const F horizontal = V::load(dec + i);
        const F s = V::load(kc + i);
        const F ga = V::sel(horizontal, V::load(gl + i), V::load(gu + i));
        const F gb = V::sel(horizontal, V::load(gr + i), V::load(gd + i));
        const F fa = V::sel(horizontal, V::load(kc + i - 1), V::load(ku2 + i));
        const F fb = V::sel(horizontal, V::load(kc + i + 1), V::load(kd2 + i));
        const F dg = V::abs(V::sub(ga, gb));
        const F wa = Weights(V::add(dg, V::abs(V::sub(fa, s))));
        const F wb = Weights(V::add(dg, V::abs(V::sub(fb, s))));
        const F ta = V::mul(wa, V::sub(ga, V::mul(V::add(s, fa), half)));
        const F tb = V::mul(wb, V::sub(gb, V::mul(V::add(s, fb), half)));
        F g = V::add(s, V::div(V::add(ta, tb), V::add(wa, wb)));
        if (clamp)
            g = V::max0(g);
        V::store(gc + i, g);
    }
    p.margins(gc, q);
}

inline void OppositeColour(PlanarBayer& p, int r, bool clamp)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k, o = 2 - kind.k;
    const int pg = kind.pg, q = 1 - pg;
    // The diagonal neighbours are the sites of component o in the rows
    // above and below (their half pg).
    const float* ku2 = p.img(r - 2, k, q);
    const float* ou = p.img(r - 1, o, pg) + q;
    const float* gu = p.img(r - 1, 1, pg) + q;
    const float* kc = p.img(r, k, q);
    const float* gc = p.img(r, 1, q);
    float* oc = p.img(r, o, q);
    const float* od = p.img(r + 1, o, pg) + q;
    const float* gd = p.img(r + 1, 1, pg) + q;
    const float* kd2 = p.img(r + 2, k, q);
    for (int i = 0; i < p.count(q); i += V::N) {
        const F s = V::load(kc + i);
        const F ulo = V::load(ou + i - 1), uro = V::load(ou + i);
        const F llo = V::load(od + i - 1), lro = V::load(od + i);
        const F d1 = V::abs(V::sub(ulo, lro));
        const F d2 = V::abs(V::sub(llo, uro));
        const F wul = Weights(V::add(d1, V::abs(V::sub(V::load(ku2 + i - 1), s))));
        const F wlr = Weights(V::add(d1, V::abs(V::sub(V::load(kd2 + i + 1), s))));
        const F wll = Weights(V::add(d2, V::abs(V::sub(V::load(kd2 + i - 1), s))));
        const F wur = Weights(V::add(d2, V::abs(V::sub(V::load(ku2 + i + 1), s))));
        F sum = V::mul(wul, V::sub(ulo, V::load(gu + i - 1)));
        sum = V::add(sum, V::mul(wlr, V::sub(lro, V::load(gd + i))));
        sum = V::add(sum, V::mul(wll, V::sub(llo, V::load(gd + i - 1))));
        sum = V::add(sum, V::mul(wur, V::sub(uro, V::load(gu + i))));
        const F weights = V::add(V::add(V::add(wul, wlr), wll), wur);
        F x = V::add(V::load(gc + i), V::div(sum, weights));
        if (clamp)
            x = V::max0(x);
        V::store(oc + i, x);
    }
    p.margins(oc, q);
}

inline void RedBlueAtGreen(PlanarBayer& p, int r)
{
    using F = typename V::F;
    const PlanarBayer::RowKind kind = p.kind(r);
    const int k = kind.k, o = 2 - kind.k;
    const int pg = kind.pg, q = 1 - pg;
    const float* dec = p.decisions(r, pg);
    // Horizontal: the red or blue sites left and right (half q); vertical:
    // the sites above and below (half pg of those rows).
    const float* lk = p.img(r, k, q) + pg - 1;
    const float* lg = p.img(r, 1, q) + pg - 1;
    const float* lo = p.img(r, o, q) + pg - 1;
    const float* uk = p.img(r - 1, k, pg);
    const float* ug = p.img(r - 1, 1, pg);
    const float* uo = p.img(r - 1, o, pg);
    const float* dk = p.img(r + 1, k, pg);
    const float* dg = p.img(r + 1, 1, pg);
    const float* dO = p.img(r + 1, o, pg);
    const float* gc = p.img(r, 1, pg);
    const float* gu2 = p.img(r - 2, 1, pg);
    const float* gd2 = p.img(r + 2, 1, pg);
    float* ck = p.img(r, k, pg);
    float* co = p.img(r, o, pg);
    const int n = p.count(pg);
    // The reference leaves the margins as the last copy made them.
    const float keep[2] = {ck[n], co[n]};
    for (int i = 0; i < n; i += V::N) {
        const F horizontal = V::load(dec + i);
        const F ak = V::sel(horizontal, V::load(lk + i), V::load(uk + i));
        const F ag = V::sel(horizontal, V::load(lg + i), V::load(ug + i));
        const F ao = V::sel(horizontal, V::load(lo + i), V::load(uo + i));
        const F bk = V::sel(horizontal, V::load(lk + i + 1), V::load(dk + i));
        const F bg = V::sel(horizontal, V::load(lg + i + 1), V::load(dg + i));
        const F bo = V::sel(horizontal, V::load(lo + i + 1), V::load(dO + i));
        const F g2a = V::sel(horizontal, V::load(gc + i - 1), V::load(gu2 + i));
        const F g2b = V::sel(horizontal, V::load(gc + i + 1), V::load(gd2 + i));
        const F g0 = V::load(gc + i);
        const F d = V::sel(horizontal, V::abs(V::sub(ak, bk)), V::abs(V::sub(ao, bo)));
        const F wa = Weights(V::add(d, V::abs(V::sub(g2a, g0))));
        const F wb = Weights(V::add(d, V::abs(V::sub(g2b, g0))));
        const F weights = V::add(wa, wb);
        const F vk = V::max0(
            V::add(g0, V::div(V::add(V::mul(wa, V::sub(ak, ag)), V::mul(wb, V::sub(bk, bg))), weights)));
        const F vo = V::max0(
            V::add(g0, V::div(V::add(V::mul(wa, V::sub(ao, ag)), V::mul(wb, V::sub(bo, bg))), weights)));
        V::store(ck + i, vk);
        V::store(co + i, vo);
    }
    ck[n] = keep[0];
    co[n] = keep[1];
}

inline void RunPlanarBayer(StripPass& p)
{
    p.run(PlanarBayer::Stages{&GreenDifferences, &GreenSiteDifferences, &CrossDifferences, &Gradients,
                              &DecideAndGreen, &OppositeColour, &RedBlueAtGreen});
}
