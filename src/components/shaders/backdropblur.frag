#version 440
// A small image scaled to fill its item (the part outside cropped evenly) and blurred: a 5x5
// Gaussian of taps `spread` texels apart, each tap already a bilinear mean of four texels. The
// image is sampled where it lies in the texture atlas (qt_SubRect_source), its taps kept inside
// its own rectangle so no neighbour in the atlas bleeds in.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 cropScale; // the share of the image shown along each axis
    vec2 texel;     // one texel of the image, in its own 0..1 coordinates
    float spread;   // texels between taps
    vec4 qt_SubRect_source; // the image's rectangle in its texture: x, y, width, height
};
layout(binding = 1) uniform sampler2D source;

vec4 tap(vec2 uv)
{
    uv = clamp(uv, 0.5 * texel, vec2(1.0) - 0.5 * texel);
    return texture(source, qt_SubRect_source.xy + uv * qt_SubRect_source.zw);
}

void main()
{
    vec2 uv = (qt_TexCoord0 - 0.5) * cropScale + 0.5;
    vec2 step = texel * spread;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            float w = exp(-float(x * x + y * y) / 4.5);
            sum += tap(uv + vec2(float(x), float(y)) * step) * w;
            total += w;
        }
    }
    fragColor = sum / total * qt_Opacity;
}
