#version 440
// The sign-in page's background: a near-black base under two soft round glows, each fading
// linearly from its colour at the centre to nothing at its radius.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;   // logical pixels
    vec4 base;
    vec4 firstGlow;  // centre x, centre y, radius (logical pixels), alpha at the centre
    vec4 firstColor;
    vec4 secondGlow;
    vec4 secondColor;
};

vec3 over(vec3 below, vec4 glow, vec4 color, vec2 p)
{
    float t = clamp(length(p - glow.xy) / glow.z, 0.0, 1.0);
    return mix(below, color.rgb, glow.w * (1.0 - t));
}

void main()
{
    vec2 p = qt_TexCoord0 * itemSize;
    vec3 c = over(base.rgb, firstGlow, firstColor, p);
    c = over(c, secondGlow, secondColor, p);
    fragColor = vec4(c, 1.0) * qt_Opacity;
}
