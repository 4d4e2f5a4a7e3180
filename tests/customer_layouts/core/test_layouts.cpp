/*
 * Runs customer print forms against in-memory invoice data and compares what they placed on the
 * page with tables of expected text. In the golden test the kit prepares a TRDprint, roda runs the
 * form on it, and ordenadas turns the resulting document into ordered lines of page, line, column,
 * optional style tag and text. The other tests check the substitution cells of the tax box, the
 * bytes written for one form, and the names of the registered forms. Changes to the fixture's data
 * have to be made before roda, since the form prints from it there.
 */
#include "LayoutFixture.h"

#include "platform/core/Errors.h"

#include <QFile>

using namespace korva;
using namespace korva::test;
using korva::dotmatrix::TRDprint;

namespace {

// SkipEmptyParts drops the empty piece after the final newline of a table; with it kept, the
// joined text would have one newline too many and no longer equal the page. The tables are decoded
// as UTF-8 because of texts such as "TRANSPORTES SÃO JOÃO".
QStringList linhas(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every dialog of the module's message service must be one the test expects.
core::DialogScript roteiro()
{
    // The handler reports through ADD_FAILURE, which records the failure without ending the test,
    // so the dialog's text is shown and the page comparison can still follow.
    return core::DialogScript([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
}

// The positions of the forms' tables, with the fixture's values worked out by hand.
const char *const TamiskEsperado = R"(1 007 150 [comp12] 001234
1 008 119 XX
1 014 008 COMPRA PARA INDUSTRIALIZACAO
1 014 052 1101
1 017 009  00000042 - FRIGORIFICO EXEMPLO LTDA
1 017 115 12.345.678/0001-95
1 017 150 02/05/2026
1 019 009 RUA DAS FLORES 100
1 019 128 13010-000
1 019 150 03/05/2026
1 021 009 CAMPINAS
1 021 070 1933334444
1 021 098 SP
1 021 120 123456789
1 024 009 1234/1 - 01/06/2026 - 825,381234/2 - 01/07/2026 - 825,37
1 028 006 00101
1 028 018 ACEM BOVINO
1 028 091 000
1 028 099 KG
1 028 110 100,5
1 028 122      10,00
1 028 148   1.005,00
1 028 159 12,00
1 029 006 00202
1 029 018 COSTELA ESPECIAL
1 029 091 020
1 029 099 KG
1 029 110 030
1 029 122      12,50
1 029 148     375,00
1 029 159 7,00
1 030 006 00303
1 030 018 EMBALAGEM
1 030 091 090
1 030 099 UN
1 030 110 002
1 030 122      60,25
1 030 148     120,50
1 030 159 0,00
1 041 007 Entrega parcial. Pedido 77.
1 045 026 1.000,00
1 045 060 120,00
1 045 090 0,00
1 045 120 0,00
1 045 148   1.500,50
1 047 026 100,25
1 047 060 0,00
1 047 090 0,00
1 047 120 50,50
1 047 148   1.650,75
1 050 009 TRANSPORTES SÃO JOÃO
1 050 092 2
1 050 103 [comp12] ABC1D23
1 050 138 98.765.432/0001-10
1 052 009 AV BRASIL 500
1 052 079 SANTOS
1 052 122 SP
1 052 138 987654
1 054 020 132,5
1 054 034 CX
1 054 130   1.234,50
1 054 152   1.200,00
1 068 107 [comp12] 001234
)";

const char *const BrustanEsperado = R"(1 004 124 XX
1 004 144 [comp12] 000057
1 009 002 COMPRA PARA INDUSTRIALIZACAO
1 009 049 1101
1 012 002  00000042 - FRIGORIFICO EXEMPLO LTDA
1 012 104 12.345.678/0001-95
1 012 148 02/05/2026
1 014 004 RUA DAS FLORES 100
1 014 124 13010-000
1 014 148 03/05/2026
1 016 004 CAMPINAS
1 016 066 1933334444
1 016 095 SP
1 016 106 123456789
1 019 002 00101
1 019 012 ACEM BOVINO
1 019 081 KG
1 019 087 100,5
1 019 100      10,50
1 019 120   1.005,00
1 019 136 12,0
1 020 002 00202
1 020 012 COSTELA ESPECIAL
1 020 081 KG
1 020 087 030
1 020 100      12,50
1 020 120     375,00
1 020 136 7,0
1 021 002 00303
1 021 012 EMBALAGEM
1 021 081 UN
1 021 087 002
1 021 100      60,25
1 021 120     120,50
1 033 007 Entrega parcial. Pedido 77.
1 039 012 1.000,00
1 039 044 120,00
1 039 080 0,00
1 039 110 0,00
1 039 138   1.500,50
1 041 012 100,25
1 041 044 0,00
1 041 080 0,00
1 041 110 50,50
1 041 138   1.650,75
1 044 002 TRANSPORTES SAO JOAO
1 044 099 2
1 044 102 [comp12] ABC1D23
1 044 128 98.765.432/0001-10
1 046 002 AV BRASIL 500
1 046 082 SANTOS
1 046 120 SP
1 046 128 987654
1 048 012 132,5
1 048 020 CX
1 048 116   1.234,50
1 048 142   1.200,00
1 062 144 [comp12] 000057
)";

const char *const MiravexEsperado = R"(1 003 086 001234
1 004 074 XX
1 011 001 COMPRA PARA INDUSTRIALIZACAO
1 011 033 1101
1 014 002  00000042 - FRIGORIFICO EXEMPLO LTDA
1 014 063 12.345.678/0001-95
1 014 086 02/05/2026
1 016 002 RUA DAS FLORES 100
1 016 049 CENTRO
1 016 073 13010-000
1 016 086 03/05/2026
1 018 002 CAMPINAS
1 018 045 1933334444
1 018 059 SP
1 018 063 123456789
1 026 001 00101
1 026 011 ACEM BOVINO
1 026 057 000
1 026 062 KG
1 026 065  100,50
1 026 074   10,50
1 026 084   1.005,00
1 026 095 12
1 027 001 00202
1 027 011 COSTELA ESPECIAL
1 027 057 020
1 027 062 KG
1 027 065   30,00
1 027 074   12,50
1 027 084     375,00
1 027 095 7
1 028 002 Entrega parcial.
1 029 002 Pedido 77.
1 042 005 EMBALAGEM
1 042 050    2,00
1 042 065   60,25
1 042 074     120,50
1 048 084       0,00
1 053 084     120,50
1 058 008 1.000,00
1 058 024 120,00
1 058 050 0,00
1 058 070 0,00
1 058 082   1.500,50
1 060 008 100,25
1 060 024 0,00
1 060 070 50,50
1 060 082   1.650,75
1 063 004 TRANSPORTES SÃO JOÃO
1 063 056 2
1 063 075 98.765.432/0001-10
1 065 004 AV BRASIL 500
1 065 048 SANTOS
1 065 070 SP
1 065 075 987654
1 067 010 132,5
1 067 020 CX
1 067 072   1.234,50
1 067 085   1.200,00
1 084 087 001234
)";

// The standard forms, each from its own table of positions; the values are the fixture's, worked out by
// hand (amount in words of 1.650,75, item values from VALOR_UNITARIO_ITEM, zero rates left blank).
const char *const QuenmarEsperado = R"(1 004 117 [expandido] 001234
1 006 116 XX
1 012 001 COMPRA PARA INDUSTRIALIZACAO
1 012 051 1101
1 016 001  00000042 - FRIGORIFICO EXEMPLO LTDA
1 016 096 12.345.678/0001-95
1 016 140 02/05/2026
1 019 001 RUA DAS FLORES 100
1 019 112 13010-000
1 019 140 03/05/2026
1 021 001 CAMPINAS
1 021 061 1933334444
1 021 089 SP
1 021 096 123456789
1 021 140 10:20:30
1 027 014 MIL SEISCENTOS E CINQUENTA REAIS E SETENTA E CINCO CENTAVOS
1 027 101 1234/1
1 027 123 01/06/2026
1 027 145     825,38
1 028 101 1234/2
1 028 123 01/07/2026
1 028 145     825,37
1 033 001 00101
1 033 011 ACEM BOVINO
1 033 084 KG
1 033 097 100,5
1 033 113      10,50
1 033 135   1.005,00
1 033 149 12,0
1 034 001 00202
1 034 011 COSTELA ESPECIAL
1 034 084 KG
1 034 097 030
1 034 113      12,50
1 034 135     375,00
1 034 149 7,0
1 035 001 00303
1 035 011 EMBALAGEM
1 035 084 UN
1 035 097 002
1 035 113      60,25
1 035 135     120,50
1 036 011 Entrega parcial. Pedido 77.
1 056 019 1.000,00
1 056 050 120,00
1 056 085 0,00
1 056 115 0,00
1 056 145   1.500,50
1 059 019 100,25
1 059 050 0,00
1 059 085 0,00
1 059 115 50,50
1 059 145   1.650,75
1 063 002 TRANSPORTES SÃO JOÃO
1 063 095 2
1 063 100 [comp12] ABC1D23
1 063 126 98.765.432/0001-10
1 065 002 AV BRASIL 500
1 065 090 SANTOS
1 065 120 SP
1 065 126 987654
1 068 011 132,5
1 068 020 CX
1 068 120   1.234,50
1 068 146   1.200,00
)";

const char *const TolmecEsperado = R"(1 003 100 XX
1 003 120 [expandido] 001234
1 008 005 COMPRA PARA INDUSTRIALIZACAO
1 008 048 1101
1 011 005  00000042 - FRIGORIFICO EXEMPLO LTDA
1 011 092 12.345.678/0001-95
1 011 123 02/05/2026
1 013 005 RUA DAS FLORES 100
1 013 104 13010-000
1 013 123 03/05/2026
1 015 005 CAMPINAS
1 015 061 1933334444
1 015 083 SP
1 015 092 123456789
1 015 123 10:20:30
1 017 012 1234/1
1 017 038 01/06/2026
1 017 057     825,38
1 017 079 1234/2
1 017 104 01/07/2026
1 017 123     825,37
1 022 009 00101
1 022 016 ACEM BOVINO
1 022 082 KG
1 022 091 100,5
1 022 104      10,50
1 022 122   1.005,00
1 022 134 12,0
1 023 009 00202
1 023 016 COSTELA ESPECIAL
1 023 082 KG
1 023 091 030
1 023 104      12,50
1 023 122     375,00
1 023 134 7,0
1 024 009 00303
1 024 016 EMBALAGEM
1 024 082 UN
1 024 091 002
1 024 104      60,25
1 024 122     120,50
1 025 016 Entrega parcial. Pedido 77.
1 043 021 1.000,00
1 043 046 120,00
1 043 075 0,00
1 043 101 0,00
1 043 126   1.500,50
1 045 021 100,25
1 045 046 0,00
1 045 075 0,00
1 045 101 50,50
1 045 126   1.650,75
1 048 005 TRANSPORTES SÃO JOÃO
1 048 089 2
1 048 092 [comp12] ABC1D23
1 048 120 98.765.432/0001-10
1 050 005 AV BRASIL 500
1 050 074 SANTOS
1 050 102 SP
1 050 120 987654
1 052 011 132,5
1 052 032 CX
1 052 100   1.234,50
1 052 120   1.200,00
1 066 118 [expandido] 001234
1 072 009 00101
1 072 017 ACEM BOVINO
1 072 101 100,5
1 072 108      10,50
1 072 122   1.005,00
1 073 009 00202
1 073 017 COSTELA ESPECIAL
1 073 101 030
1 073 108      12,50
1 073 122     375,00
1 074 009 00303
1 074 017 EMBALAGEM
1 074 101 002
1 074 108      60,25
1 074 122     120,50
)";

const char *const SadrinEsperado = R"(1 002 085 XX
1 002 120 [expandido] 001234
1 007 005 COMPRA PARA INDUSTRIALIZACAO
1 007 047 1101
1 010 005  00000042 - FRIGORIFICO EXEMPLO LTDA
1 011 088 12.345.678/0001-95
1 011 123 02/05/2026
1 012 005 RUA DAS FLORES 100
1 013 081 CENTRO
1 013 104 13010-000
1 013 123 03/05/2026
1 014 005 CAMPINAS
1 015 061 1933334444
1 015 081 SP
1 015 092 123456789
1 015 123 10:20:30
1 017 012 1234/1
1 017 038 01/06/2026
1 017 057     825,38
1 017 079 1234/2
1 017 104 01/07/2026
1 017 123     825,37
1 021 006 00101
1 021 016 ACEM BOVINO
1 021 072 100,5
1 021 087 KG
1 021 100      10,50
1 021 118   1.005,00
1 021 133 12,0
1 022 006 00202
1 022 016 COSTELA ESPECIAL
1 022 072 030
1 022 087 KG
1 022 100      12,50
1 022 118     375,00
1 022 133 7,0
1 023 006 00303
1 023 016 EMBALAGEM
1 023 072 002
1 023 087 UN
1 023 100      60,25
1 023 118     120,50
1 024 016 Entrega parcial. Pedido 77.
1 039 021 1.000,00
1 039 046 120,00
1 039 075 0,00
1 039 101 0,00
1 039 126   1.500,50
1 041 021 100,25
1 041 046 0,00
1 041 075 0,00
1 041 101 50,50
1 041 126   1.650,75
1 044 005 TRANSPORTES SÃO JOÃO
1 045 089 2
1 045 092 [comp12] ABC1D23
1 045 118 98.765.432/0001-10
1 046 005 AV BRASIL 500
1 047 074 SANTOS
1 047 102 SP
1 047 120 987654
1 048 011 132,5
1 048 032 CX
1 049 100   1.234,50
1 049 120   1.200,00
1 064 118 [expandido] 001234
)";

const char *const ComumEsperado = R"(1 005 116 [expandido] 001234
1 007 116 XX
1 012 001 1101
1 012 006 COMPRA PARA INDUSTRIALIZACAO
1 015 001  00000042 - FRIGORIFICO EXEMPLO LTDA
1 015 096 12.345.678/0001-95
1 015 136 02/05/2026
1 017 001 RUA DAS FLORES 100
1 017 112 13010-000
1 017 136 03/05/2026
1 019 001 CAMPINAS
1 019 063 1933334444
1 019 089 SP
1 019 096 123456789
1 022 001 1234/1
1 022 022     825,38
1 022 040 01/06/2026
1 022 058 MIL SEISCENTOS E CINQUENTA REAIS E SETENTA E CINCO CENTAVOS
1 023 001 1234/2
1 023 022     825,37
1 023 040 01/07/2026
1 030 001 00101
1 030 011 ACEM BOVINO
1 030 065 02013000
1 030 070 000
1 030 077 KG
1 030 087 100,5
1 030 097      10,50
1 030 119   1.005,00
1 030 131 12,0
1 031 001 00202
1 031 011 COSTELA ESPECIAL
1 031 070 020
1 031 077 KG
1 031 087 030
1 031 097      12,50
1 031 119     375,00
1 031 131 7,0
1 032 001 00303
1 032 011 EMBALAGEM
1 032 070 090
1 032 077 UN
1 032 087 002
1 032 097      60,25
1 032 119     120,50
1 033 011 Entrega parcial. Pedido 77.
1 066 019 1.000,00
1 066 048 120,00
1 066 077 0,00
1 066 104 0,00
1 066 133   1.500,50
1 068 019 100,25
1 068 048 0,00
1 068 077 0,00
1 068 104 50,50
1 068 133   1.650,75
1 071 002 TRANSPORTES SÃO JOÃO
1 071 085 2
1 071 090 [comp12] ABC1D23
1 071 126 98.765.432/0001-10
1 073 002 AV BRASIL 500
1 073 090 SANTOS
1 073 105 SP
1 073 126 987654
1 075 011 132,5
1 075 020 CX
1 075 106   1.234,50
1 075 133   1.200,00
)";

const char *const SorvelinEsperado = R"(1 006 113 [expandido] 001234
1 014 012 COMPRA PARA INDUSTRIALIZACAO
1 014 056 1101
1 018 012  00000042 - FRIGORIFICO EXEMPLO LTDA
1 018 101 12.345.678/0001-95
1 018 140 02/05/2026
1 020 012 RUA DAS FLORES 100
1 020 112 13010-000
1 020 140 03/05/2026
1 023 012 CAMPINAS
1 023 065 1933334444
1 023 091 SP
1 023 098 123456789
1 029 012 00101
1 029 022 ACEM BOVINO
1 029 091 KG
1 029 096 100,5
1 029 109      10,50
1 029 133   1.005,00
1 029 147 12,0
1 030 012 00202
1 030 022 COSTELA ESPECIAL
1 030 091 KG
1 030 096 030
1 030 109      12,50
1 030 133     375,00
1 030 147 7,0
1 031 012 00303
1 031 022 EMBALAGEM
1 031 091 UN
1 031 096 002
1 031 109      60,25
1 031 133     120,50
1 033 022 Entrega parcial. Pedido 77.
1 057 023 1.000,00
1 057 052 120,00
1 057 083 0,00
1 057 111 0,00
1 057 141   1.500,50
1 059 023 100,25
1 059 052 0,00
1 059 083 0,00
1 059 111 50,50
1 059 141   1.650,75
1 063 012 TRANSPORTES SÃO JOÃO
1 063 093 2
1 063 100 [comp12] ABC1D23
1 063 126 98.765.432/0001-10
1 065 012 AV BRASIL 500
1 065 085 SANTOS
1 065 118 SP
1 065 124 987654
1 068 015 132,5
1 068 038 CX
1 068 120   1.234,50
1 068 141   1.200,00
)";

const char *const OstrelEsperado = R"(1 001 127 [expandido] 001234
1 011 012 COMPRA PARA INDUSTRIALIZACAO
1 011 059 1101
1 015 012  00000042 - FRIGORIFICO EXEMPLO LTDA
1 015 114 12.345.678/0001-95
1 015 149 02/05/2026
1 017 012 RUA DAS FLORES 100
1 017 089 CENTRO
1 017 121 13010-000
1 017 149 03/05/2026
1 020 012 CAMPINAS
1 020 066 1933334444
1 020 098 SP
1 020 106 123456789
1 026 011 00101
1 026 021 ACEM BOVINO
1 026 099 KG
1 026 109 100,5
1 026 124      10,50
1 026 145   1.005,00
1 026 157 12,0
1 027 011 00202
1 027 021 COSTELA ESPECIAL
1 027 099 KG
1 027 109 030
1 027 124      12,50
1 027 145     375,00
1 027 157 7,0
1 028 011 00303
1 028 021 EMBALAGEM
1 028 099 UN
1 028 109 002
1 028 124      60,25
1 028 145     120,50
1 030 022 Entrega parcial. Pedido 77.
1 058 023 1.000,00
1 058 052 120,00
1 058 083 0,00
1 058 111 0,00
1 058 141   1.500,50
1 061 023 100,25
1 061 052 0,00
1 061 083 0,00
1 061 111 50,50
1 061 141   1.650,75
1 065 012 TRANSPORTES SÃO JOÃO
1 065 102 2
1 065 107 [comp12] ABC1D23
1 065 133 98.765.432/0001-10
1 067 012 AV BRASIL 500
1 067 087 SANTOS
1 067 128 SP
1 067 133 987654
1 070 015 132,5
1 070 028 CX
1 070 120   1.234,50
1 070 145   1.200,00
)";

const char *const SolvendaEsperado = R"(1 004 111 XX
1 004 128 [expandido] 001234
1 009 001 COMPRA PARA INDUSTRIALIZACAO
1 009 052 1101
1 012 001  00000042 - FRIGORIFICO EXEMPLO LTDA
1 012 096 12.345.678/0001-95
1 012 138 02/05/2026
1 014 001 RUA DAS FLORES 100
1 014 083 CENTRO
1 014 111 13010-000
1 014 138 03/05/2026
1 016 001 CAMPINAS
1 016 068 1933334444
1 016 089 SP
1 018 001 1234/1  01/06/2026  825,38
1 018 037 1234/2  01/07/2026  825,37
1 021 096 123456789
1 022 001 00101
1 022 009 ACEM BOVINO
1 022 093 KG
1 022 097 100,5
1 022 108      10,50
1 022 127   1.005,00
1 022 145 12,0
1 023 001 00202
1 023 009 COSTELA ESPECIAL
1 023 093 KG
1 023 097 030
1 023 108      12,50
1 023 127     375,00
1 023 145 7,0
1 024 001 00303
1 024 009 EMBALAGEM
1 024 093 UN
1 024 097 002
1 024 108      60,25
1 024 127     120,50
1 025 009 Entrega parcial. Pedido 77.
1 041 019 1.000,00
1 041 050 120,00
1 041 085 0,00
1 041 115 0,00
1 041 140   1.500,50
1 043 019 100,25
1 043 050 0,00
1 043 085 0,00
1 043 115 50,50
1 043 140   1.650,75
1 046 002 TRANSPORTES SÃO JOÃO
1 046 073 2
1 046 079 [comp12] ABC1D23
1 046 105 98.765.432/0001-10
1 048 002 AV BRASIL 500
1 048 070 SANTOS
1 048 097 SP
1 048 105 987654
1 050 011 132,5
1 050 020 CX
1 050 105   1.234,50
1 050 138   1.200,00
)";


// The continuous forms on one page (the fixture fits), worked out by hand from their tables.
const char *const FendralEsperado = R"(1 002 147 [negrito,comp12] 001234
1 003 126 XX
1 009 001 [comp17] COMPRA PARA INDUSTRIALIZACAO
1 009 061 1101
1 012 001  00000042 - FRIGORIFICO EXEMPLO LTDA
1 012 108 12.345.678/0001-95
1 012 142 02/05/2026
1 014 001 RUA DAS FLORES 100
1 014 084 CENTRO
1 014 120 13010-000
1 014 142 03/05/2026
1 016 001 CAMPINAS
1 016 072 1933334444
1 016 101 SP
1 016 107 123456789
1 016 142 10:20:30
1 024 002 00101
1 024 011 ACEM BOVINO
1 024 079 KG
1 024 086 100,5
1 024 105      10,50
1 024 137   1.005,00
1 024 149 12,0
1 025 002 00202
1 025 011 COSTELA ESPECIAL
1 025 079 KG
1 025 086 030
1 025 105      12,50
1 025 137     375,00
1 025 149 7,0
1 026 002 00303
1 026 011 EMBALAGEM
1 026 079 UN
1 026 086 002
1 026 105      60,25
1 026 137     120,50
1 027 011 Entrega parcial. Pedido 77.
1 059 017 1.000,00
1 059 045 120,00
1 059 083 0,00
1 059 115 0,00
1 059 145   1.500,50
1 061 017 100,25
1 061 045 0,00
1 061 083 0,00
1 061 115 50,50
1 061 145   1.650,75
1 064 003 TRANSPORTES SÃO JOÃO
1 064 101 2
1 064 107 [comp12] ABC1D23
1 064 135 98.765.432/0001-10
1 066 003 AV BRASIL 500
1 066 076 SANTOS
1 066 129 SP
1 066 135 987654
1 068 011 132,5
1 068 027 CX
1 068 123   1.234,50
1 068 149   1.200,00
1 083 035 Cliente:  00000042 - FRIGORIFICO EXEMPLO LTDA
1 083 100 Valor Total: 1.650,75
1 083 147 [comp12] 001234
)";

const char *const QuenmarContinuoEsperado = R"(1 003 122 XX
1 004 147 [expandido] 001234
1 010 002 COMPRA PARA INDUSTRIALIZACAO
1 010 055 1101
1 013 002  00000042 - FRIGORIFICO EXEMPLO LTDA
1 013 104 12.345.678/0001-95
1 013 150 02/05/2026
1 015 002 RUA DAS FLORES 100
1 015 119 13010-000
1 015 150 03/05/2026
1 017 002 CAMPINAS
1 017 064 1933334444
1 017 093 SP
1 017 103 123456789
1 017 150 10:20:30
1 028 002 00101
1 028 014 ACEM BOVINO
1 028 089 KG
1 028 100 100,5
1 028 120      10,50
1 028 140   1.005,00
1 028 153 12,0
1 029 002 00202
1 029 014 COSTELA ESPECIAL
1 029 089 KG
1 029 100 030
1 029 120      12,50
1 029 140     375,00
1 029 153 7,0
1 030 002 00303
1 030 014 EMBALAGEM
1 030 089 UN
1 030 100 002
1 030 120      60,25
1 030 140     120,50
1 031 011 Entrega parcial. Pedido 77.
1 057 017 1.000,00
1 057 050 120,00
1 057 085 0,00
1 057 115 0,00
1 057 145   1.500,50
1 059 017 100,25
1 059 050 0,00
1 059 085 0,00
1 059 115 50,50
1 059 145   1.650,75
1 063 003 TRANSPORTES SÃO JOÃO
1 063 099 2
1 063 107 [comp12] ABC1D23
1 063 133 98.765.432/0001-10
1 065 002 AV BRASIL 500
1 065 096 SANTOS
1 065 126 SP
1 065 133 987654
1 067 011 132,5
1 067 023 CX
1 067 125   1.234,50
1 067 149   1.200,00
1 084 147 [expandido] 001234
)";

const char *const VarnolEsperado = R"(1 001 147 [expandido] 001234
1 003 122 XX
1 009 002 [comp20] COMPRA PARA INDUSTRIALIZACAO
1 009 048 1101
1 013 003  00000042 - FRIGORIFICO EXEMPLO LTDA
1 013 104 12.345.678/0001-95
1 013 150 02/05/2026
1 016 003 RUA DAS FLORES 100
1 016 119 13010-000
1 016 150 03/05/2026
1 019 003 CAMPINAS
1 019 066 1933334444
1 019 095 SP
1 019 103 123456789
1 019 150 10:20:30
1 028 001 00101
1 028 010 ACEM BOVINO
1 028 075 KG
1 028 079 100,5
1 028 088      10,50
1 028 110   1.005,00
1 028 132 12,0
1 029 001 00202
1 029 010 COSTELA ESPECIAL
1 029 075 KG
1 029 079 030
1 029 088      12,50
1 029 110     375,00
1 029 132 7,0
1 030 001 00303
1 030 010 EMBALAGEM
1 030 075 UN
1 030 079 002
1 030 088      60,25
1 030 110     120,50
1 031 010 Entrega parcial. Pedido 77.
1 053 018 1.000,00
1 053 045 120,00
1 053 080 0,00
1 053 110 0,00
1 053 145   1.500,50
1 056 019 100,25
1 056 045 0,00
1 056 080 0,00
1 056 110 50,50
1 056 145   1.650,75
1 060 003 TRANSPORTES SÃO JOÃO
1 060 092 2
1 060 098 [comp12] ABC1D23
1 060 135 98.765.432/0001-10
1 062 003 AV BRASIL 500
1 062 080 SANTOS
1 062 119 SP
1 062 133 987654
1 065 011 132,5
1 065 023 CX
1 065 117   1.234,50
1 065 145   1.200,00
1 081 147 [expandido] 001234
)";

const char *const NorvelEsperado = R"(1 002 122 XX
1 003 147 [expandido] 001234
1 009 003 COMPRA PARA INDUSTRIALIZACAO
1 009 055 1101
1 012 003  00000042 - FRIGORIFICO EXEMPLO LTDA
1 012 108 12.345.678/0001-95
1 012 150 02/05/2026
1 014 003 RUA DAS FLORES 100
1 014 119 13010-000
1 014 150 03/05/2026
1 016 003 CAMPINAS
1 016 064 1933334444
1 016 093 SP
1 016 103 123456789
1 016 150 10:20:30
1 026 002 00101
1 026 014 ACEM BOVINO
1 026 061 100,5
1 026 089 KG
1 026 120      10,50
1 026 140   1.005,00
1 026 153 12,0
1 027 002 00202
1 027 014 COSTELA ESPECIAL
1 027 061 030
1 027 089 KG
1 027 120      12,50
1 027 140     375,00
1 027 153 7,0
1 028 002 00303
1 028 014 EMBALAGEM
1 028 061 002
1 028 089 UN
1 028 120      60,25
1 028 140     120,50
1 029 011 Entrega parcial. Pedido 77.
1 052 019 1.000,00
1 052 050 120,00
1 052 085 0,00
1 052 115 0,00
1 052 145   1.500,50
1 054 019 100,25
1 054 050 0,00
1 054 085 0,00
1 054 115 50,50
1 054 145   1.650,75
1 058 003 TRANSPORTES SÃO JOÃO
1 058 099 2
1 058 107 [comp12] ABC1D23
1 058 133 98.765.432/0001-10
1 060 002 AV BRASIL 500
1 060 100 SANTOS
1 060 132 SP
1 060 138 987654
1 062 011 132,5
1 062 023 CX
1 062 125   1.234,50
1 062 149   1.200,00
1 069 108 001234
1 083 147 [expandido] 001234
)";


// The client forms (the fixture's header stands for the client of the window's row), worked out by hand.
const char *const PelmarqEsperado = R"(1 006 061 XX
1 006 070 [expandido] 001234
1 011 002 [comp17] COMPRA PARA INDUSTRIALIZACAO
1 011 028 [comp20] 1101
1 014 002 [comp17]  00000042 - FRIGORIFICO EXEMPLO LTDA
1 014 053 12.345.678/0001-95
1 014 073 02/05/2026
1 016 002 [comp17] RUA DAS FLORES 100
1 016 062 13010-000
1 016 073 03/05/2026
1 018 002 CAMPINAS
1 018 038 [comp17] 1933334444
1 018 049 SP
1 018 053 123456789
1 025 002 [comp12] 00101
1 025 008 [comp12] ACEM BOVINO
1 025 036 [comp12] 0201
1 025 040 [comp12] 000
1 025 044 [comp12] KG
1 025 046 [comp12]     100,50
1 025 057 [comp12]   10,50
1 025 065 [comp12]   1.005,00
1 025 076 [comp12] 12
1 026 002 [comp12] 00202
1 026 008 [comp12] COSTELA ESPECIAL
1 026 040 [comp12] 020
1 026 044 [comp12] KG
1 026 046 [comp12]      30,00
1 026 057 [comp12]   12,50
1 026 065 [comp12]     375,00
1 026 076 [comp12] 7
1 027 002 [comp12] 00303
1 027 008 [comp12] EMBALAGEM
1 027 040 [comp12] 090
1 027 044 [comp12] UN
1 027 046 [comp12]       2,00
1 027 057 [comp12]   60,25
1 027 065 [comp12]     120,50
1 028 008 Entrega parcial.
1 029 008 Pedido 77.
1 047 003 1.000,00
1 047 020 120,00
1 047 070   1.500,50
1 049 003 100,25
1 049 036 0,00
1 049 050 50,50
1 049 070   1.650,75
1 052 002 TRANSPORTES SÃO JOÃO
1 052 050 2
1 052 065 98.765.432/0001-10
1 054 002 AV BRASIL 500
1 054 044 SANTOS
1 054 062 SP
1 054 066 987654
1 056 006 132,5
1 056 019 CX
1 056 056   1.234,50
1 056 070   1.200,00
1 069 071 [expandido] 001234
)";

const char *const DurvantEsperado = R"(1 004 125 XX
1 004 155 001234
1 011 002 COMPRA PARA INDUSTRIALIZACAO
1 011 062 1101
1 015 002  00000042 - FRIGORIFICO EXEMPLO LTDA
1 015 110 12.345.678/0001-95
1 015 151 02/05/2026
1 017 002 RUA DAS FLORES 100
1 017 090 CENTRO
1 017 130 13010-000
1 017 151 03/05/2026
1 020 002 CAMPINAS
1 020 075 1933334444
1 020 103 SP
1 020 115 123456789
1 032 001 00101
1 032 011 ACEM BOVINO
1 032 087 0201
1 032 093 000
1 032 097 KG
1 032 100     100,50
1 032 122   10,50
1 032 145   1.005,00
1 032 160 12
1 033 001 00202
1 033 011 COSTELA ESPECIAL
1 033 093 020
1 033 097 KG
1 033 100      30,00
1 033 122   12,50
1 033 145     375,00
1 033 160 7
1 034 001 00303
1 034 011 EMBALAGEM
1 034 093 090
1 034 097 UN
1 034 100       2,00
1 034 122   60,25
1 034 145     120,50
1 035 002 Entrega parcial.
1 036 002 Pedido 77.
1 060 003 1.000,00
1 060 040 120,00
1 060 145   1.500,50
1 063 003 100,25
1 063 110 50,50
1 063 145   1.650,75
1 067 002 TRANSPORTES SÃO JOÃO
1 067 089 2
1 067 135 98.765.432/0001-10
1 069 002 AV BRASIL 500
1 069 075 SANTOS
1 069 124 SP
1 069 135 987654
1 072 006 132,5
1 072 030 CX
1 072 128   1.234,50
1 072 150   1.200,00
1 090 151 001234
)";


// The numbered sheets (the fixture numbers the invoice 4521), worked out by hand.
const char *const HarvickEsperado = R"(1 003 112 X
1 003 130 4521
1 008 024 COMPRA PARA INDUSTRIALIZA
1 008 050 1101
1 011 024 20-  00000042 - FRIGORIFICO EXEMPLO LTDA
1 011 101 12345678000195
1 011 126 02/05/2026
1 013 024 RUA DAS FLORES 100
1 013 081 CENTRO
1 013 109 13010-000
1 013 126 03/05/2026
1 015 024 CAMPINAS
1 015 075 1933334444
1 015 092 SP
1 015 102 123456789
1 015 126  10:20:30
1 019 024     101
1 019 033 ACEM BOVINO
1 019 089 000
1 019 093 KG
1 019 095    100,500
1 019 107      10,50
1 019 122    1.005,00
1 019 133   12%
1 020 024     202
1 020 033 COSTELA
1 020 089 020
1 020 093 KG
1 020 095     30,000
1 020 107      12,50
1 020 122      375,00
1 020 133    7%
1 021 024     303
1 021 033 EMBALAGEM
1 021 089 090
1 021 093 UN
1 021 095      2,000
1 021 107      60,25
1 021 122      120,50
1 021 133    0%
1 036 033 Entrega parcial. Pedido 77.
1 041 024        1.000,00
1 041 041          120,00
1 041 072 0,00
1 041 094 0,00
1 041 105              1.500,50
1 043 024          100,25
1 043 052 0,00
1 043 094 0,00
1 043 105              1.650,75
1 046 024 TRANSPORTES SÃO JOÃO
1 046 091 2
1 046 109 SP
1 046 114 98765432000110
1 048 024 AV BRASIL 500
1 048 081 SANTOS
1 050 030 132,5
1 050 046 CX
1 050 102 1.234,500
1 050 119 1.200,000
1 053 078 CODIGO DO POSTO FISCAL: 00000
1 064 124 4521
)";

// None of these lines has the 4521 that HarvickEsperado shows twice. The operation ends after 25
// characters, "COMPRA PARA INDUSTRIALIZA", and the CNPJs are bare digits. A zero rate is printed,
// as 0% filled to 6 characters, where DurvantEsperado has no entry. Unit prices have four
// decimals, so 10,50 is expected as 10,5000 in a field of 10 characters.
const char *const KelvoraEsperado = R"(1 002 075 XX
1 007 001 COMPRA PARA INDUSTRIALIZA
1 007 033 1101
1 010 002  00000042 - FRIGORIFICO EXEMPLO LTDA
1 010 063 12345678000195
1 010 086 02/05/2026
1 012 002 RUA DAS FLORES 100
1 012 048 CENTRO
1 012 073 13010-000
1 012 086 03/05/2026
1 014 002 CAMPINAS
1 014 045 1933334444
1 014 059 SP
1 014 063 123456789
1 022 001 00101
1 022 007 ACEM BOVINO
1 022 048 000
1 022 052 KG
1 022 055  100,5
1 022 065    10,5000
1 022 079    1.005,00
1 022 091    12%
1 023 001 00202
1 023 007 COSTELA
1 023 048 020
1 023 052 KG
1 023 055    030
1 023 065    12,5000
1 023 079      375,00
1 023 091     7%
1 024 001 00303
1 024 007 EMBALAGEM
1 024 048 090
1 024 052 UN
1 024 055    002
1 024 065    60,2500
1 024 079      120,50
1 024 091     0%
1 025 020 Entrega parcial.
1 026 020 Pedido 77.
1 042 008     1.000,00
1 042 024      120,00
1 042 050 0,00
1 042 070 0,00
1 042 080         1.500,50
1 044 008       100,25
1 044 024 0,00
1 044 050 0,00
1 044 070 0,00
1 044 080         1.650,75
1 047 004 TRANSPORTES SÃO JOÃO
1 047 058 2
1 047 075 98765432000110
1 049 004 AV BRASIL 500
1 049 048 SANTOS
1 049 071 SP
1 049 075 987654
1 051 010 132,5
1 051 020 CX
1 051 072   1.234,500
1 051 085   1.200,000
)";

// One form with its expected page in two variants: esperado is the page with a carrier, and
// carrierLines with semCarrier edits it into the page without one, so only the carrier block is
// written twice. The rows below are filled by position, so a field inserted in the middle would
// shift the values of each row.
struct GoldenCase
{
    // Used only to label failures; the form is chosen by rotina.
    const char *name;
    void (*rotina)(ContextoImpressao &);
    const char *esperado;
    // Columns, lines, line spacing and character pitch, in that order; each is compared with the
    // document's geometry after the run.
    dotmatrix::Geometry geometria;
    // The carrier block without carrier: what replaces the fixture's lines, and the lines that go.
    const char *semCarrier;
    // Each prefix must be exactly five characters, as it is compared with left(5): "1 50" would
    // match nothing and leave the carrier's lines in the expected page.
    QStringList carrierLines; // prefixes "1 LLL" of the carrier's lines
    // Decides which of the source's two lists must hold 77; rows that leave it out get false.
    bool numera = false;      // numbers the invoice instead of marking it
};

} // namespace

// Each row is printed twice, with and without a carrier, and checked for its placed texts, its
// geometry, the marking or numbering of the invoice, and the closed state of the printer. Printer,
// kit and source are built anew for each run, so what one form leaves in these objects doesn't
// reach the next.
TEST(CustomerLayouts, GoldenPages)
{
    const GoldenCase cases[] = {
        {"tamisk", &imprime_nota_entrada_tamisk, TamiskEsperado, {170, 72, dotmatrix::TLinha::Seis, dotmatrix::TSize::S20cpp},
         "1 050 009 O Mesmo\n1 050 092 2\n1 050 103 [comp12] DVS\n1 050 138 ..-\n", {QStringLiteral("1 050"), QStringLiteral("1 052")}},
        {"brustanCP", &imprime_nota_entrada_brustanCP, BrustanEsperado, {160, 66, dotmatrix::TLinha::Seis, dotmatrix::TSize::S20cpp},
         "1 044 002 O Mesmo\n1 044 099 2\n1 044 102 [comp12] DVS\n1 044 128 ..-\n", {QStringLiteral("1 044"), QStringLiteral("1 046")}},
        {"miravex", &imprime_nota_entrada_miravex, MiravexEsperado, {166, 88, dotmatrix::TLinha::Oito, dotmatrix::TSize::S12cpp},
         "1 063 004 O Mesmo\n1 063 056 2\n1 063 075 ..-\n", {QStringLiteral("1 063"), QStringLiteral("1 065")}},
        {"quenmar", &imprime_nota_entrada_quenmar, QuenmarEsperado, {160, 86, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 063 002 O Mesmo\n1 063 095 2\n1 063 100 [comp12] DVS\n1 063 126 ..-\n", {QStringLiteral("1 063"), QStringLiteral("1 065")}},
        {"tolmec", &imprime_nota_entrada_quenmar_tolmec, TolmecEsperado, {150, 96, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 048 005 O Mesmo\n1 048 089 2\n1 048 092 [comp12] DVS\n1 048 120 ..-\n", {QStringLiteral("1 048"), QStringLiteral("1 050")}},
        {"sadrin", &imprime_nota_entrada_quenmar_sadrin, SadrinEsperado, {150, 96, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 044 005 O Mesmo\n1 045 089 2\n1 045 092 [comp12] DVS\n1 045 118 ..-\n",
         {QStringLiteral("1 044"), QStringLiteral("1 045"), QStringLiteral("1 046"), QStringLiteral("1 047")}},
        {"shared company-3", &imprimirNotaEntradaLayoutComum, ComumEsperado, {160, 86, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 071 002 O Mesmo\n1 071 085 2\n1 071 090 [comp12] DVS\n1 071 126 ..-\n", {QStringLiteral("1 071"), QStringLiteral("1 073")}},
        {"sorvelin", &imprime_nota_entrada_sorvelin, SorvelinEsperado, {160, 86, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 063 012 O Mesmo\n1 063 093 2\n1 063 100 [comp12] DVS\n1 063 126 ..-\n", {QStringLiteral("1 063"), QStringLiteral("1 065")}},
        {"ostrel", &ImprimeNotaEntradaOstrel, OstrelEsperado, {160, 100, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 065 012 O Mesmo\n1 065 102 2\n1 065 107 [comp12] DVS\n1 065 133 ..-\n", {QStringLiteral("1 065"), QStringLiteral("1 067")}},
        {"fendral", &ImpressaoNotaEntradaFendralGorvinta, FendralEsperado, {165, 88, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 064 003 O Mesmo\n1 064 101 2\n1 064 107 [comp12] DVS\n1 064 135 ..-\n", {QStringLiteral("1 064"), QStringLiteral("1 066")}},
        {"quenmar continuous", &imprime_nota_entrada_quenmar_continuo, QuenmarContinuoEsperado, {160, 88, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 063 003 O Mesmo\n1 063 099 2\n1 063 107 [comp12] DVS\n1 063 133 ..-\n", {QStringLiteral("1 063"), QStringLiteral("1 065")}},
        {"varnol", &imprime_nota_entrada_quenmar_varnol, VarnolEsperado, {165, 88, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 060 003 O Mesmo\n1 060 092 2\n1 060 098 [comp12] DVS\n1 060 135 ..-\n", {QStringLiteral("1 060"), QStringLiteral("1 062")}},
        {"norvel", &imprime_nota_entrada_quenmar_norvel, NorvelEsperado, {165, 88, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 058 003 O Mesmo\n1 058 099 2\n1 058 107 [comp12] DVS\n1 058 133 ..-\n", {QStringLiteral("1 058"), QStringLiteral("1 060")}},
        {"pelmarq", &imprime_nota_entrada_pelmarq, PelmarqEsperado, {83, 72, dotmatrix::TLinha::Seis, dotmatrix::TSize::S10cpp},
         "1 052 002 O Mesmo\n1 052 050 2\n1 052 065 ..-\n", {QStringLiteral("1 052"), QStringLiteral("1 054")}},
        {"durvant", &imprime_nota_entrada_durvant, DurvantEsperado, {175, 96, dotmatrix::TLinha::Oito, dotmatrix::TSize::S20cpp},
         "1 067 002 O Mesmo\n1 067 089 2\n1 067 135 ..-\n", {QStringLiteral("1 067"), QStringLiteral("1 069")}},
        {"harvick", &imprime_nota_entrada_harvick, HarvickEsperado, {140, 68, dotmatrix::TLinha::Oito, dotmatrix::TSize::S17cpp},
         "1 046 024 O Mesmo\n1 046 091 2\n", {QStringLiteral("1 046"), QStringLiteral("1 048")}, true},
        {"kelvora", &imprime_nota_entrada_kelvora, KelvoraEsperado, {166, 66, dotmatrix::TLinha::Seis, dotmatrix::TSize::S12cpp},
         "1 047 004 O Mesmo\n1 047 058 2\n", {QStringLiteral("1 047"), QStringLiteral("1 049")}, true},
        {"solvenda", &ImpressaoNotaEntradaSolvenda, SolvendaEsperado, {160, 66, dotmatrix::TLinha::Seis, dotmatrix::TSize::S20cpp},
         "1 046 002 O Mesmo\n1 046 073 2\n1 046 079 [comp12] DVS\n1 046 105 ..-\n", {QStringLiteral("1 046"), QStringLiteral("1 048")}},
    };
    for (const GoldenCase &c : cases) {
        for (const bool comCarrier : {true, false}) {
            // The runs share the same check lines, so the trace is what tells which form and
            // variant failed. The std::string comes first because two char pointers can't be
            // added.
            SCOPED_TRACE(std::string(c.name) + (comCarrier ? " with carrier" : " without carrier"));
            // Held in a local so that it lives until the end of the run; a temporary would be
            // destroyed before roda is called.
            auto script = roteiro();
            KitDeTeste kit;
            FonteMemoria fonte;
            // Has to come before roda, because the form prints from the source while it runs.
            if (!comCarrier)
                fonte.semCarrier();
            TRDprint rd;
            kit.prepara(rd);
            // This check is fatal: if the run fails, the test returns and the remaining forms are
            // not printed. The checks below are not, so one run can report a wrong text and a
            // wrong geometry together.
            ASSERT_TRUE(roda(c.rotina, rd, fonte));

            QStringList esperado = linhas(c.esperado);
            // The lines must be removed before the new ones are added. Both begin with the same
            // prefixes, so in the other order the replacements would be deleted as well.
            if (!comCarrier) {
                // left(5) takes the page, a blank and the three-digit line, such as "1 050" from
                // "1 050 092 2".
                esperado.removeIf([&](const QString &l) { return c.carrierLines.contains(l.left(5)); });
                esperado += linhas(c.semCarrier);
                // The added lines are at the end of the list and must go back to their place on
                // the page. left(9) takes page, line and column, such as "1 050 009"; as line and
                // column are always three digits in the tables, text order equals numeric order.
                // The stable sort keeps the table's own order for texts at the same position.
                std::stable_sort(esperado.begin(), esperado.end(), [](const QString &a, const QString &b) { return a.left(9) < b.left(9); });
            }
            // Joined into one string, a mismatch is shown as a difference of lines. A text that is
            // absent, extra, moved or in another style fails here.
            EXPECT_EQ(ordenadas(rd.documento()).join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
            const dotmatrix::Geometry &g = rd.documento().geometry;
            EXPECT_EQ(g.colunas, c.geometria.colunas);
            EXPECT_EQ(g.linhas, c.geometria.linhas);
            EXPECT_EQ(g.lpp, c.geometria.lpp);
            EXPECT_EQ(g.pitch, c.geometria.pitch);
            // One list must hold a single 77 and the other must be empty, so a form that marks
            // twice, or both marks and numbers, fails. {77} in braces is one element of value 77,
            // not 77 elements.
            EXPECT_EQ(fonte.marcas, c.numera ? std::vector<double>{} : std::vector<double>{77});
            EXPECT_EQ(fonte.numeracoes, c.numera ? std::vector<double>{77} : std::vector<double>{});
            // The test itself never closes the printer, so the closed state has to come from the
            // run.
            EXPECT_EQ(rd.estado(), TRDprint::Estado::Fechado);
            // Called on the class and not on rd, so it tells whether a report is open without
            // regard to this one object; one left open could carry over into the next run.
            EXPECT_FALSE(TRDprint::reportOpen());
        }
    }
}

// The tax box of the forms prints the invoice's substitution where the form has the ICMS ST base and value:
// base 1,260.00 and ST 106.20 print "1.260,00" and "106,20" (the golden pages, without ST, print "0,00").
TEST(CustomerLayouts, TheTaxBoxPrintsTheSubstitutionBaseAndValue)
{
    // The positions are the cells that hold 0,00 in the golden tables: "1 045 090" and "1 045 120"
    // for tamisk, for example. When a form's tax box moves, its golden table and its row here must
    // change together.
    const struct
    {
        const char *nome;
        void (*rotina)(ContextoImpressao &);
        int linha, colunaBase, colunaValor;
    } casos[] = {
        {"solvenda", &ImpressaoNotaEntradaSolvenda, 41, 85, 115},
        {"quenmar", &imprime_nota_entrada_quenmar, 56, 85, 115},
        {"tamisk", &imprime_nota_entrada_tamisk, 45, 90, 120},
        {"brustanCP", &imprime_nota_entrada_brustanCP, 39, 80, 110},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        auto script = roteiro();
        KitDeTeste kit;
        FonteMemoria fonte;
        // Set in the fixture's header before the form runs. 1260 needs a thousands dot and 106.2 a
        // second decimal, so a number printed without its mask would not match.
        fonte.h.baseCalculoIcmsSt = 1260;
        fonte.h.valorIcmsSt = 106.2;
        TRDprint rd;
        kit.prepara(rd);
        ASSERT_TRUE(roda(c.rotina, rd, fonte));
        // Calling front() on an empty container is undefined, so the test has to stop here when no
        // page was printed.
        ASSERT_FALSE(rd.documento().pages.empty());
        // Finds the first text that starts exactly at the given column of the row's line, on the
        // first page; a text that merely runs across that column doesn't count. With no hit it
        // returns "(nada)", which can't be mistaken for an empty text or an amount. Both returns
        // must have the same type, QString, because the lambda's return type is deduced.
        const auto em = [&](int coluna) {
            for (const dotmatrix::PlacedText &t : rd.documento().pages.front().textos)
                if (t.linha == c.linha && t.coluna == coluna)
                    return t.texto;
            return QStringLiteral("(nada)");
        };
        EXPECT_EQ(em(c.colunaBase), QStringLiteral("1.260,00"));
        EXPECT_EQ(em(c.colunaValor), QStringLiteral("106,20"));
    }
}

// Checks the step after placement: the bytes in the output file, against a stored job. GoldenPages
// looks at the document in memory, so a change in how the page is encoded for the printer shows up
// here and not there.
TEST(CustomerLayouts, EscPJobOfTheTamiskPage)
{
    KitDeTeste kit;
    FonteMemoria fonte;
    TRDprint rd;
    kit.prepara(rd);
    ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, rd, fonte));
    // KORVA_LAYOUT_DATA must expand to a string literal, since it is joined with the file name at
    // compile time. Both files are opened without the Text flag, so line ends are compared exactly
    // as stored.
    QFile golden(QStringLiteral(KORVA_LAYOUT_DATA "/tamisk_page.escp"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    // Opened after roda because the file is compared as the finished run left it.
    QFile sent(rd.ArquivoSaida);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    // Hex pairs separated by blanks keep control bytes readable in a failure message and make the
    // differing byte easy to find.
    EXPECT_EQ(sent.readAll().toHex(' ').toStdString(), golden.readAll().toHex(' ').toStdString());
}

// Every print export of the module has its form: the names the shell registers behind the eighteen exports.
TEST(CustomerLayouts, EveryExportHasItsForm)
{
    // The order of the names is free, as both lists are sorted before they are compared. The
    // shared company-3 form of GoldenPages is not among them: it has a golden page but no name in
    // this list.
    const QStringList exportadas = {
        QStringLiteral("ImpressaoNotaEntradaSolvenda"), QStringLiteral("imprime_nota_entrada_miravex"),
        QStringLiteral("ImpressaoNotaEntradaFendralGorvinta"), QStringLiteral("imprime_nota_entrada_harvick"),
        QStringLiteral("ImprimeNotaEntradaHarvickNovo"), QStringLiteral("imprime_nota_entrada_quenmar"),
        QStringLiteral("imprime_nota_entrada_quenmar_continuo"), QStringLiteral("imprime_nota_entrada_quenmar_tolmec"),
        QStringLiteral("imprime_nota_entrada_quenmar_varnol"), QStringLiteral("imprime_nota_entrada_quenmar_sadrin"),
        QStringLiteral("imprime_nota_entrada_quenmar_norvel"), QStringLiteral("imprime_nota_entrada_brustanCP"),
        QStringLiteral("imprime_nota_entrada_sorvelin"), QStringLiteral("imprime_nota_entrada_pelmarq"),
        QStringLiteral("ImprimeNotaEntradaOstrel"), QStringLiteral("imprime_nota_entrada_durvant"),
        QStringLiteral("imprime_nota_entrada_tamisk"), QStringLiteral("imprime_nota_entrada_kelvora"),
    };
    QStringList nomes;
    // Collects the registered names and checks that a routine stands behind each. A null routine
    // is reported without ending the loop, so one run shows all of them.
    for (const LayoutCliente &l : layoutsCliente()) {
        nomes << QString::fromLatin1(l.nome);
        EXPECT_NE(l.rotina, nullptr);
    }
    nomes.sort();
    QStringList esperado = exportadas;
    esperado.sort();
    // Equal sorted lists hold the same names the same number of times, so a form that is not
    // registered, an extra one or one registered twice fails. A new registration therefore needs
    // its name in exportadas too.
    EXPECT_EQ(nomes, esperado);
}
