#version 440
// The product's mark: eleven rounded bars filled with one horizontal gradient across the mark,
// over a glow that is the bars blurred (a Gaussian of the given sigma, summed per bar).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;       // logical pixels, margins for the glow included
    float margin;        // room around the bars
    float barWidth;
    float barSpacing;
    float sigma;
    vec4 glowColor;      // alpha included
    vec4 leftColor;
    vec4 middleColor;
    vec4 rightColor;
    vec4 fractionsA;     // bar heights as shares of the mark's height
    vec4 fractionsB;
    vec4 fractionsC;     // three used
};

float erfApprox(float x)
{
    float x2 = x * x;
    float a = 0.147;
    float v = sqrt(1.0 - exp(-x2 * (1.2732395 + a * x2) / (1.0 + a * x2)));
    return x < 0.0 ? -v : v;
}

// The integral of a unit Gaussian of sigma over [lo, hi] seen from p.
float blurredSpan(float p, float lo, float hi)
{
    float k = 0.70710678 / sigma;
    return 0.5 * (erfApprox((hi - p) * k) - erfApprox((lo - p) * k));
}

float fractionAt(int i)
{
    if (i < 4) return fractionsA[i];
    if (i < 8) return fractionsB[i - 4];
    return fractionsC[i - 8];
}

void main()
{
    vec2 p = qt_TexCoord0 * itemSize;
    float height = itemSize.y - 2.0 * margin;
    float bottom = margin + height;
    float left = margin + 0.5 * (itemSize.x - 2.0 * margin - 19.0 * barWidth);
    float r = 0.5 * barWidth;
    float shape = 0.0;
    float glow = 0.0;
    for (int i = 0; i < 11; ++i) {
        float x0 = left + float(i) * (barWidth + barSpacing);
        float top = bottom - height * fractionAt(i);
        // A capsule: the distance to its centre line, less its half width.
        vec2 a = vec2(x0 + r, top + r);
        vec2 b = vec2(x0 + r, bottom - r);
        float h = clamp(dot(p - a, b - a) / max(dot(b - a, b - a), 1e-4), 0.0, 1.0);
        float d = length(p - a - h * (b - a)) - r;
        shape = max(shape, clamp(0.5 - d, 0.0, 1.0));
        glow += blurredSpan(p.x, x0, x0 + barWidth) * blurredSpan(p.y, top, bottom);
    }
    float t = clamp((p.x - left) / (19.0 * barWidth), 0.0, 1.0);
    vec3 fill = t < 0.5 ? mix(leftColor.rgb, middleColor.rgb, t * 2.0) : mix(middleColor.rgb, rightColor.rgb, t * 2.0 - 1.0);
    float g = clamp(glow, 0.0, 1.0) * glowColor.a;
    // The bars over their glow, premultiplied.
    vec4 below = vec4(glowColor.rgb * g, g);
    vec4 c = vec4(fill * shape, shape) + below * (1.0 - shape);
    fragColor = c * qt_Opacity;
}
