#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::payables {

// The serial bar-code reader of the payment-modality editor: its settings per company and station
// (KORVA_PCP.PARAMETRO_BALANCA), the packets it sends (text ended by CR LF) and the code edit a packet
// goes to.

enum class ParadaLeitor { Um, UmEMeio, Dois };
enum class ParidadeLeitor { Nenhuma, Par, Impar, Marca, Espaco };
enum class FluxoLeitor { Nenhum, Hardware, Software };

struct ConfiguracaoLeitor
{
    QString porta = QStringLiteral("COM2");
    int velocidade = 9600;
    int bitsDados = 8;
    ParadaLeitor parada = ParadaLeitor::Um;
    ParidadeLeitor paridade = ParidadeLeitor::Nenhuma;
    FluxoLeitor fluxo = FluxoLeitor::Hardware;
    bool operator==(const ConfiguracaoLeitor &) const = default;
};

// One settings row as read from the database (any value may be null).
struct ParametroLeitor
{
    QVariant porta, velocidade, bitsDados, bitsParada, paridade, controleFluxo;
};

// The settings row of the company and the station (upper case), none without one.
std::optional<ParametroLeitor> LeParametroLeitor(korva::db::Connection &c, const QVariant &empresa, const QString &estacao);

// The port's settings from a row, starting from the previous ones: a rate other than 2400, 4800, 9600,
// 14400, 19200 or 38400, data bits other than 5 to 8 and an unknown flow control keep the previous value;
// stop bits 1 and 1.5 are themselves, anything else two; parity "Nenhum", "Par", "Ímpar", "Marca", any
// other text space.
ConfiguracaoLeitor AplicaParametroLeitor(const ParametroLeitor &parametro, ConfiguracaoLeitor anterior);

// What the reader's set-up dialog offers, written as a settings row holds it: the rates the settings take,
// data bits 5 to 8, the stop bits ("1", "1,5", "2"), the parities and the flow controls.
QList<int> VelocidadesLeitor();
QList<int> BitsDadosLeitor();
QStringList ParadasLeitor();
QStringList ParidadesLeitor();
QStringList FluxosLeitor();
// The settings as a row would hold them: AplicaParametroLeitor of it gives them back.
ParametroLeitor ParametroDaConfiguracao(const ConfiguracaoLeitor &configuracao);

// The packets received: bytes are gathered until CR LF; each complete packet is handed out without its
// end, the rest kept for the next bytes.
class PacotesLeitor
{
public:
    QStringList recebe(const QByteArray &bytes);
    void limpa() { m_pendente.clear(); }

private:
    QByteArray m_pendente;
};

// The code edit a reading goes to, by the modality's bank (237 also by the bank's layout) and its form of
// entry ("11", bills and taxes with a bar code, has its own edit on some pages); empty for a bank without a
// reading page.
QString CampoLeitorCodBar(int banco, const QString &leiautePagfor, const QString &modalidade);

// The messages of the reader.
QString MensagemBancoLeitor();
QString MensagemFalhaLeitor();

} // namespace korva::payables
