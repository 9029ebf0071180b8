#version 440
// An image scaled to fill its item (the part outside is cropped evenly) and clipped to rounded
// corners with a smooth one-pixel edge. The image is sampled where it lies in the texture atlas
// (qt_SubRect_source), so the renderer does not copy every image out of the atlas first.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;  // pixels
    vec2 cropScale; // the share of the image shown along each axis
    float radius;   // pixels
    vec4 qt_SubRect_source; // the image's rectangle in its texture: x, y, width, height
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 uv = (qt_TexCoord0 - 0.5) * cropScale + 0.5;
    vec4 color = texture(source, qt_SubRect_source.xy + uv * qt_SubRect_source.zw) * qt_Opacity;
    // Only the four corner squares need the distance; elsewhere the pixel is inside.
    vec2 q = abs(qt_TexCoord0 * itemSize - 0.5 * itemSize) - (0.5 * itemSize - vec2(radius));
    if (q.x > 0.0 && q.y > 0.0)
        color *= clamp(radius + 0.5 - length(q), 0.0, 1.0);
    fragColor = color;
}
