#pragma once

#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The company's e-doc parameters as both consoles read them (Q_Parametros; parameter :CODIGO_EMPRESA): one
// row per company, also when it has no parameters yet (their columns then Null or their defaults):
// the document-manager server's user, host, port, group and delimiter, the SCAN series, the contingency
// reasons, the tax number in digits (CNPJ), the e-doc printers, the contingency service of the company's
// state (SVC), the days of the certificate warning (50 when not set), the environment (2 when not set), the
// technician's hash settings, the EPEC control (0 when not set) and the logo and print-model files. The
// server's password is not among them: the document-manager client reads it itself and keeps it to itself.
QString SQLParametrosEdoc();
// The company's sales parameters both consoles read (Q_ParametrosVendas; parameter :CODIGO_EMPRESA):
// UTILIZA_MONITORAMENTO_VIAGEM (1 only with trip monitoring on and the integration layout "R"),
// UTILIZA_NFE (0 when not set), INTEGRA_SAFE_TRACE, CODIGO_EMPRESA, ID_DOCUMENTO_TERMO_COMPROMISSO (the document
// model of the shipping lists' commitment term); no row for a company without them.
QString SQLParametrosVendasEdoc();

// The company's contingency reasons (edoc_motivos_contingencia, separated by ";"): each piece trimmed, empty
// pieces left out, in the order of the list.
QStringList MotivosContingencia(const QString &lista);
// Whether the company may issue in FS-DA (permite_contigencia_FSDA of its commercial parameters, 1 when
// null); a company without commercial parameters may not.
bool permiteContingenciaFSDA(korva::db::Connection &c, double codigoEmpresa);

} // namespace korva::edoc_manager
